// The engine's watchers for the tests of the windows that show and save them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/LocalPreferences.h"
#include "fw/Dictionary.h"

namespace testsupport {

// Adds a watcher with the name to the engine's list; its unique id.
inline int64_t AddWatcher(const std::string& name, bool enabled = true) {
    auto watcher = std::make_shared<WindowWatcherTVX>();
    watcher->Name = name;
    watcher->Enabled = enabled;
    watcher->UniqueID = CoreAccessibility::GenerateNewWatcherUID();
    CoreAccessibility::xWatchers.push_back(watcher);
    return watcher->UniqueID;
}

// The engine's list as the preferences store sees it, counting how often the store takes the
// list (once per save).
class CountingWatcherList : public LocalPreferences::WatcherList {
public:
    void AppendSampleWatcher() override { Store().AppendSampleWatcher(); }
    void AppendFromDictionary(const fw::DictionaryRef& dictionary) override {
        Store().AppendFromDictionary(dictionary);
    }
    std::vector<fw::DictionaryRef> Dictionaries() const override {
        ++stores;
        return Store().Dictionaries();
    }
    mutable int stores = 0;

private:
    static LocalPreferences::WatcherList& Store() { return CoreAccessibility::WatcherListStore(); }
};

// A counting list that the preferences store uses while it lives. The store is loaded before the
// list takes its place, so the count starts at the test's own saves.
class InstalledWatcherList : public CountingWatcherList {
public:
    InstalledWatcherList() {
        LocalPreferences::SetWatcherList(nullptr);
        CorePreferences::Load();
        LocalPreferences::SetWatcherList(this);
    }
    ~InstalledWatcherList() override { LocalPreferences::SetWatcherList(nullptr); }
    InstalledWatcherList(const InstalledWatcherList&) = delete;
    InstalledWatcherList& operator=(const InstalledWatcherList&) = delete;
};

}  // namespace testsupport
