#include "system/ThreadTVX.h"

#include "fw/Clock.h"

void ThreadTVX::Event_Run() {
    Fresh = false;
    RunHook();
    // Not reached when the work ended by an exception or a kill: the owner can tell.
    Finished = true;
}

void ThreadTVX::RequestGUIUpdate(bool force) {
    if (!force && fw::Microseconds() <= GUILastUpdateMicroseconds + kGUIUpdateIntervalMicroseconds)
        return;
    // Taken before the suspension, so the quarter second runs from the request.
    GUILastUpdateMicroseconds = fw::Microseconds();
    SuspendForReason(kReasonGUIUpdate);
}

// The owner reads these fields once it sees the thread suspended; the thread's state is
// handed over under its lock, so the writes before Suspend are visible to it.
void ThreadTVX::SuspendForReason(int64_t reason) {
    SuspendReason = reason;
    SuspendReasonFinished = false;
    Suspend();
}

void ThreadTVX::HandleSuspendedSpotlight(const fw::FolderItemRef& searchScope) {
    if (!SpotlightBegan) {
        StartSpotlight(searchScope);
        return;
    }
    // A worker carries one search: a later request is answered at once with nothing added,
    // so that the worker is never left suspended.
    if (!xSpotlightScan) {
        AnswerAndResume();
        return;
    }
    if (xSpotlightScan->IsGatheringComplete() || AskedToStop) {
        CollectSpotlightResults();
        xSpotlightScan.reset();
        AnswerAndResume();
    }
}

std::unique_ptr<MetadataQuery> ThreadTVX::NewMetadataQuery(const std::string&) {
    return nullptr;
}

void ThreadTVX::StartSpotlight(const fw::FolderItemRef& searchScope) {
    xSpotlightScan = NewMetadataQuery(SpotlightQuery);
    SpotlightBegan = true;
    if (!xSpotlightScan) {
        AnswerAndResume();
        return;
    }
    if (searchScope) xSpotlightScan->SetSearchScope({searchScope});
    if (xSpotlightScan->Execute(MetadataQuery::kWantsUpdates)) {
        xSpotlightScan->EnableUpdates();
        return;
    }
    xSpotlightScan.reset();
    AnswerAndResume();
}

void ThreadTVX::CollectSpotlightResults() {
    xSpotlightScan->Stop();
    const int64_t count = xSpotlightScan->ResultCount();
    for (int64_t index = 0; index < count; ++index) {
        const std::optional<std::string> path = xSpotlightScan->ResultPath(index);
        if (path && !path->empty()) SpotlightResults.push_back(*path);
        fw::Thread::Yield();
    }
}

void ThreadTVX::AnswerAndResume() {
    SuspendReasonFinished = true;
    Resume();
}
