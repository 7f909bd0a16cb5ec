// The product's part of loading and saving the preferences: the watcher list.
#pragma once

#include <vector>

#include "fw/Dictionary.h"

namespace LocalPreferences {

// What the engine's watcher list offers to loading and saving.
class WatcherList {
public:
    virtual ~WatcherList() = default;
    // Builds the sample watcher, gives it a new id and appends it.
    virtual void AppendSampleWatcher() = 0;
    // Appends a new watcher filled from its stored dictionary, with a new id.
    virtual void AppendFromDictionary(const fw::DictionaryRef& dictionary) = 0;
    // Every watcher's stored dictionary, in list order.
    virtual std::vector<fw::DictionaryRef> Dictionaries() const = 0;
};

// The engine registers its list at start-up; without one, loading and saving leave the
// watcher keys alone.
void SetWatcherList(WatcherList* list);

// Further entries of the defaults table (none in this product).
void SetupLocalDefaults();
// The sample watcher on the first run, then the stored watcher list.
void LoadLocalPreferences();
// The whole watcher list under "WatchersArray".
void SaveLocalPreferences();
// False when the list could not be written.
bool SaveWatchersToDisk();

}  // namespace LocalPreferences
