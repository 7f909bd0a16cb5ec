/*
 * Builds, copies and names watchers. The constructor creates the position, size and application
 * objects at once, so the other methods write through these pointers without a null test, and code
 * that replaces them must keep them non-null.
 */
#include "engine/WindowWatcherTVX.h"

#include "core/UniversalExtension.h"

WindowWatcherTVX::WindowWatcherTVX()
    : NewPosition(std::make_shared<fw::Point>(0, 0)),
      NewSize(std::make_shared<fw::Size>(0, 0)),
      MatchApp(std::make_shared<ProcessInfoTVX>()) {}

WindowWatcherRef WindowWatcherTVX::DuplicateMe() const {
    auto copy = std::make_shared<WindowWatcherTVX>();
    copy->Enabled = Enabled;
    copy->AllAppWindows = AllAppWindows;
    copy->SkipWindowsWithTitles = SkipWindowsWithTitles;
    copy->OnlyAllowWindowsWithTitles = OnlyAllowWindowsWithTitles;
    copy->ResizeWidth = ResizeWidth;
    copy->ResizeHeight = ResizeHeight;
    copy->MoveTop = MoveTop;
    copy->MoveLeft = MoveLeft;
    copy->MatchAppNameEnabled = MatchAppNameEnabled;
    copy->MatchAppBundleIDEnabled = MatchAppBundleIDEnabled;
    copy->ProcessAllApps = ProcessAllApps;
    copy->Name = Name;
    // A copy listed beside its original needs a fresh id, since look-up by id stops at the first
    // match.
    copy->UniqueID = UniqueID;
    // Copied field by field into the object the copy's constructor made; assigning the pointer
    // would let an edit of one watcher change the other.
    copy->MatchApp->BundleID = MatchApp->BundleID;
    copy->MatchApp->Name = MatchApp->Name;
    copy->MatchApp->ProcessID = MatchApp->ProcessID;
    copy->NewPosition = UniversalExtension::CloneTVX(NewPosition);
    copy->NewSize = UniversalExtension::CloneTVX(NewSize);
    copy->DuringEvents = DuringEvents;
    copy->WindowTitlesAllowOnly = WindowTitlesAllowOnly;
    copy->WindowTitlesSkipThese = WindowTitlesSkipThese;
    copy->WindowTypes = WindowTypes;
    return copy;
}

std::string WindowWatcherTVX::GetDisplayName() const {
    // The placeholder is for display only; Name itself stays empty and is stored that way.
    if (!Name.empty()) return Name;
    return "Unnamed Watcher";
}

void WindowWatcherTVX::PopulateStandards() {
    // These calls append without clearing, so a second call would give the events 0, 4, 6, 0, 4,
    // 6. Call it on a watcher whose lists are still empty.
    DuringEvents.push_back(kEventApplicationActivated);
    DuringEvents.push_back(kEventWindowCreated);
    DuringEvents.push_back(kEventFocusedWindowChanged);
    WindowTypes.push_back(kWindowTypeNormal);
}
