#include "engine/LocalPreferences.h"

#include "core/CorePreferences.h"

namespace LocalPreferences {

namespace {
WatcherList* gList = nullptr;
}

void SetWatcherList(WatcherList* list) {
    gList = list;
}

void SetupLocalDefaults() {}

void LoadLocalPreferences() {
    if (gList == nullptr) return;
    const bool makeSample = !CorePreferences::GetPrefsBoolValue("CreatedSampleWatcher");
    if (makeSample) gList->AppendSampleWatcher();
    for (const fw::DictionaryRef& dictionary :
         CorePreferences::GetPrefsDictionariesValue("WatchersArray"))
        gList->AppendFromDictionary(dictionary);
    // The sample is stored with the flag at once: a run that ends before its next save must
    // not leave the flag set and the sample lost.
    if (makeSample) {
        SaveWatchersToDisk();
        CorePreferences::SetPrefsValue("CreatedSampleWatcher", true, false);
    }
}

void SaveLocalPreferences() {
    SaveWatchersToDisk();
}

bool SaveWatchersToDisk() {
    if (gList == nullptr) return true;
    return CorePreferences::SetPrefsDictionariesValue("WatchersArray", gList->Dictionaries());
}

}  // namespace LocalPreferences
