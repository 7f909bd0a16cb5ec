#include "engine/LocalPreferences.h"

#include "core/CorePreferences.h"

namespace LocalPreferences {

namespace {
WatcherList* gList = nullptr;
}

void SetWatcherList(WatcherList* list) { gList = list; }

void SetupLocalDefaults() {}

void LoadLocalPreferences() {
    if (gList == nullptr) return;
    if (!CorePreferences::GetPrefsBoolValue("CreatedSampleWatcher")) {
        gList->AppendSampleWatcher();
        CorePreferences::SetPrefsValue("CreatedSampleWatcher", true, false);
    }
    for (const fw::DictionaryRef& dictionary :
         CorePreferences::GetPrefsDictionariesValue("WatchersArray"))
        gList->AppendFromDictionary(dictionary);
}

void SaveLocalPreferences() { SaveWatchersToDisk(); }

void SaveWatchersToDisk() {
    if (gList == nullptr) return;
    CorePreferences::SetPrefsDictionariesValue("WatchersArray", gList->Dictionaries());
}

}  // namespace LocalPreferences
