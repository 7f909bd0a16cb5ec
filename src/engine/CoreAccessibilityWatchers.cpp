// The watcher list: ids, look-up, change announcements and its part in loading and saving.
#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "fw/Window.h"

namespace CoreAccessibility {

std::vector<WindowWatcherRef> xWatchers;
int64_t iLastWatcherUID = 0;

namespace {

// Lets the preferences store work on the global watcher list. It holds no state of its own, so
// whatever changes xWatchers directly is seen by the next save.
class ListStore : public LocalPreferences::WatcherList {
public:
    void AppendSampleWatcher() override { Append(MakeSampleWatcher()); }

    void AppendFromDictionary(const fw::DictionaryRef& dictionary) override {
        auto watcher = std::make_shared<WindowWatcherTVX>();
        // The stored dictionary carries an id of its own, which the append then overwrites; in the
        // other order the old id would win. A first watcher stored with id 7 comes back with id 1.
        watcher->SetDictionary(dictionary);
        Append(watcher);
    }

    std::vector<fw::DictionaryRef> Dictionaries() const override {
        std::vector<fw::DictionaryRef> dictionaries;
        for (const WindowWatcherRef& watcher : xWatchers)
            dictionaries.push_back(watcher->GetDictionary());
        return dictionaries;
    }

private:
    static void Append(const WindowWatcherRef& watcher) {
        watcher->UniqueID = GenerateNewWatcherUID();
        xWatchers.push_back(watcher);
    }
};

}  // namespace

int64_t ReturnWatcherArrayPosFromUID(int64_t uid) {
    // The position holds only until the list is next changed, so look it up again after an
    // insertion or removal.
    for (size_t i = 0; i < xWatchers.size(); ++i)
        if (xWatchers[i]->UniqueID == uid) return static_cast<int64_t>(i);
    return -1;
}

int64_t GenerateNewWatcherUID() {
    // Raised before it is returned, so the first id is 1 and the -1 of a watcher without an id is
    // not handed out.
    return ++iLastWatcherUID;
}

bool WatcherDetailsChanged() {
    // The windows reload before the save, so they show the change even when writing fails. Windows
    // of other kinds fail the cast and are passed over.
    for (int64_t i = 0; i < fw::Window::WindowCount(); ++i)
        if (auto* window = dynamic_cast<WatcherListWindow*>(fw::Window::WindowAt(i)))
            window->ReloadList();
    return LocalPreferences::SaveWatchersToDisk();
}

LocalPreferences::WatcherList& WatcherListStore() {
    // Built on the first call and kept until the process ends, so the pointer the preferences
    // store holds stays valid.
    static ListStore store;
    return store;
}

WindowWatcherRef MakeSampleWatcher() {
    auto watcher = std::make_shared<WindowWatcherTVX>();
    watcher->AllAppWindows = true;
    watcher->PopulateStandards();
    watcher->MatchAppNameEnabled = true;
    watcher->MatchApp->Name = "Finder";
    // This flag starts out true in a new watcher and is cleared because the sample names one
    // application. The resize flags keep their false default, so the sample sets only a position.
    watcher->ProcessAllApps = false;
    watcher->Name = "Sample Finder Watcher";
    watcher->MoveTop = true;
    watcher->MoveLeft = true;
    watcher->NewPosition->X = 11;
    watcher->NewPosition->Y = 11;
    watcher->SkipWindowsWithTitles = true;
    watcher->WindowTitlesSkipThese = {"Trash", "Copy", "Finder Preferences", "Connect to Server",
                                      "About Finder"};
    return watcher;
}

void ResetForTesting() {
    xWatchers.clear();
    iLastWatcherUID = 0;
    xStaticObservers.clear();
    WindowWatcherTVX::ForgetRequestedGeometries();
}

}  // namespace CoreAccessibility
