// What the model asks of the application shell above it: the program's version, the debug
// flag of the run and the quit road. The model cannot include the shell, so the shell installs
// these hooks when its application object is made; until then the version is empty, debugging
// is off and a quit request is dropped.
#pragma once

#include <functional>
#include <string>

namespace ShellHooks {

// Installing none takes the hook away again.
void SetShortVersion(std::function<std::string()> hook);
void SetDebugMode(std::function<bool()> hook);
void SetQuit(std::function<void()> hook);

// Major, minor and bug-fix numbers joined by ".".
std::string ShortVersion();
// The debug flag that the first start-up stage took.
bool DebugMode();
// Asks the application to end through its quit road.
void Quit();

}  // namespace ShellHooks
