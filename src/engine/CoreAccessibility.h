// The engine's accessibility side: the attribute reader, the observers of the running
// applications with their update step and the notification fan-out, and the
// watcher list with its ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/AppObserverTVX.h"
#include "engine/LocalPreferences.h"
#include "engine/ProcessInfoTVX.h"
#include "engine/WindowWatcherTVX.h"
#include "fw/Variant.h"
#include "platform/ax/Accessibility.h"

class TimerUpdateObserversTVX;

namespace CoreAccessibility {

// ---- The attribute reader ----
fw::Variant GetAXAttrValueTVX(const platform::ax::ElementRef& element, const std::string& name);

// ---- Observers and the fan-out ----
// One observer per observed process, in order of addition.
extern std::vector<AppObserverRef> xStaticObservers;
// The upkeep timer; none until start-up makes it (its Qt parent owns it).
extern TimerUpdateObserversTVX* tmrUpdateObservers;

// Checks the permission, drops the observers of ended processes and observes every running
// application that has no observer yet (announcing the focused one to the watchers).
void Update();
bool IsEnabled();
// The application that has the keyboard focus; none (with a log row) on failure.
platform::ax::ElementRef FocusedApplicationElement();
// The notification names every observer registers, in order.
const std::vector<std::string>& GetInterestingNotifiers();
// Logs the notification, then hands it to every watcher in list order.
void NotifyWatchers(const ProcessInfoRef& application, const std::string& notification,
                    const platform::ax::ElementRef& element, AppObserverTVX& observer);

// ---- The watcher list ----
extern std::vector<WindowWatcherRef> xWatchers;
extern int64_t iLastWatcherUID;

// The position of the first watcher with the id, or -1.
int64_t ReturnWatcherArrayPosFromUID(int64_t uid);
int64_t GenerateNewWatcherUID();
// Makes every open watcher-list window reload, then stores the list; false when the list
// could not be written (it stays in memory for the next save).
bool WatcherDetailsChanged();

// What a window that lists the watchers offers (the main window implements it).
class WatcherListWindow {
public:
    virtual ~WatcherListWindow() = default;
    virtual void ReloadList() = 0;
};

// The list as the preferences store loads and saves it (the sample watcher on a first run).
LocalPreferences::WatcherList& WatcherListStore();
// The sample watcher of a first run, without an id.
WindowWatcherRef MakeSampleWatcher();

// Empties the lists and the id counter and forgets requested geometries, as at program start.
void ResetForTesting();

}  // namespace CoreAccessibility
