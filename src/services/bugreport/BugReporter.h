// The bug reporter's module: crash handling, the crash-log check at launch, the system profile
// and the opener of the contact-support form. It is model code: the windows and the version
// data reach it through hooks that the application installs at start-up.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "fw/Date.h"
#include "fw/FolderItem.h"

namespace BugReporter {

// ---- What the application installs at start-up ----

// The application's version data, as the profile and the checks show them.
struct ApplicationInfo {
    std::string name = "Orvanel";
    std::string shortVersion;
    std::string longVersion;
    std::string packageInfo;
    int64_t majorVersion = 0;
    int64_t minorVersion = 0;
    int64_t bugVersion = 0;
    int64_t nonReleaseVersion = 0;
    fw::DateRef buildDate;
    fw::FolderItemRef executable;
};
void SetApplicationInfo(ApplicationInfo info);
const ApplicationInfo& Application();

// The three openers of the report form.
struct Windows {
    // Shows the modal crash window with the report; returns when it has closed.
    std::function<void(const std::string& report)> showCrash;
    // Offers a crash log of the last run; the window deletes the file once the user has sent
    // it, saved it or closed the window.
    std::function<void(const std::string& text, const fw::FolderItemRef& log)> offerCrashLog;
    // Opens a new contact-support window.
    std::function<void()> showContact;
};
void SetWindows(Windows windows);
const Windows& InstalledWindows();

// ---- Crash handling ----

// Reserves the memory that a crash report releases; only the first call reserves.
void Initialize();
bool HoldsReserve();

// Installs the fatal-signal crash-log writer and the last-resort terminate handler: for the
// program itself, once, at start-up (test processes keep their own).
void InstallCrashRoads();

// Turns an unhandled error into a crash report: into the system log, then the modal crash
// window. At most one report per run: every later call returns at once. A crash file, when
// named, is read into the report and deleted.
void HandleCrash(const std::string& kind, std::exception_ptr error, const std::string& crashFile,
                 const std::string& extra);

// Writes the text to the system log as one message and gives it back.
std::string Log(const std::string& text);
// The full class name of the exception, "" for none.
std::string GetExceptionName(std::exception_ptr error);

// ---- The crash-log check at launch ----

// Keeps only the newest of the application's crash logs in the crash folder and offers it
// when it is recent, readable, not empty and of the running version; deletes the others.
void CrashLogCheck();

// ---- The contact-support form ----

void ShowInteractiveBugReporter();

// ---- Test seams ----

// Forgets the crash of this run and the reserve.
void ResetForTesting();
// The current time in Unix seconds for the crash-log age test; none restores
// the clock.
void SetNowForTesting(std::function<double()> now);

}  // namespace BugReporter
