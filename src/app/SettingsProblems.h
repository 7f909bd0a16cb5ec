// Tells the user, in a message window, when the settings file cannot be read or written: the
// preferences store reports through a hook that this installs at start-up.
#pragma once

#include <functional>
#include <string>

#include "platform/prefs/Preferences.h"

namespace SettingsProblems {

// Routes the store's problems to message windows, shown from the event loop.
void Install();
// The message for one problem: a header, an empty line, then the explanation.
std::string MessageFor(const platform::Preferences::Problem& problem);
// Where the messages go instead of windows (tests); none restores the windows.
void SetPresenterForTesting(std::function<void(const std::string&)> presenter);

}  // namespace SettingsProblems
