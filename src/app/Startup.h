// The start-up stages of the program and the start-up state that the rest of the run reads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/StartupOptionsTVX.h"

class TimerCheckWebGlobal;

namespace Startup {

// ---- State for the whole run ----
extern StartupOptionsTVXRef xStartupOptions;
// The debug flag, taken once from "ShowDebugMenu" by the first stage.
extern bool CachedDebugMode;
// True when the updater framework was loaded.
extern bool SparkleLoaded;
// True once the last stage has run.
extern bool ApplicationStartupHandled;
extern std::unique_ptr<TimerCheckWebGlobal> xTimerCheckGlobalWeb;

// ---- The stages ----

// Options, selection colours, the shared random generator, the crash reserve, the resource
// inventory check and the debug flag. False (after its message) when start-up must stop.
bool LoadEssentials(const StartupOptionsTVXRef& options);
void StandardInitialize_LoadColors();
// The preferences and watchers, the free-space, executable and build-date checks, the Help
// menu texts and the hand-overs to the updater, crash-log and maker-menu set-ups. False
// (after its message) when start-up must stop.
bool StandardInitialize();
// Makes the update checkers, or removes the update item when checking is not allowed.
void StandardInitialize_ConfigureSU();
// The launch checks for updates and notices, the rating prompt and the 12-hour timer.
void Finalize();

// ---- Messages ----

// Shows a start-up message to the user and returns when it has been dismissed.
void ShowMessage(const std::string& text);

// ---- Test seams ----

// Free bytes and display name of the volume that holds the preferences.
struct VolumeSpace {
    int64_t freeBytes = 0;
    std::string displayName;
};
void SetMessagePresenterForTesting(std::function<void(const std::string&)> presenter);
void SetVolumeSpaceQueryForTesting(std::function<VolumeSpace()> query);
// Empties the state of the run, as at program start.
void ResetForTesting();

}  // namespace Startup
