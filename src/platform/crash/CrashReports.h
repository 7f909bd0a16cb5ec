// Stands in for the system's per-user crash reports: our own folder of crash logs and the
// writer that fills it when the process dies by a fatal signal.
#pragma once

#include <sys/types.h>
#include <ctime>
#include <filesystem>
#include <string>

namespace platform::CrashReports {

// $XDG_STATE_HOME/Orvanel/CrashReports, or ~/.local/state/Orvanel/CrashReports without it.
std::filesystem::path Folder();

// "Orvanel_<yyyy-mm-dd-hhmmss>_<pid>.crash", the time in UTC.
std::string FileName(std::time_t when, pid_t pid);

// Installs, once per process, a handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT that
// writes a crash log (process, "Version: " line, signal, backtrace) into the folder and then
// lets the signal take its default course, so the exit status and core dumps stay true.
// The folder is made here; nothing is written unless a fatal signal arrives.
void InstallFatalSignalWriter(const std::string& version);

}  // namespace platform::CrashReports
