// The engine's watcher list as the preferences store sees it, counting how often the store
// takes the list (once per save). For the tests of the windows that save the watchers.
#pragma once

#include <vector>

#include "engine/CoreAccessibility.h"
#include "engine/LocalPreferences.h"
#include "fw/Dictionary.h"

namespace testsupport {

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

}  // namespace testsupport
