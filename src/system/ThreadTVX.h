// The base of the program's worker threads: the status a worker publishes for its owner, the
// bookkeeping of its run, the suspension through which it asks its owner for work on the main
// thread, and a metadata search that the owner runs for a suspended worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/FolderItem.h"
#include "fw/Thread.h"

// A desktop metadata search (files found by their indexed attributes). It gathers
// asynchronously after Execute and is polled from the main thread.
class MetadataQuery {
public:
    // Execute flag: keep gathering in the background and keep the results live.
    static constexpr int64_t kWantsUpdates = 4;

    virtual ~MetadataQuery() = default;
    // Restricts the search to these folders; without it the search's default scope applies.
    virtual void SetSearchScope(const std::vector<fw::FolderItemRef>& folders) = 0;
    // True when the search started.
    virtual bool Execute(int64_t flags) = 0;
    virtual void EnableUpdates() = 0;
    virtual bool IsGatheringComplete() const = 0;
    virtual void Stop() = 0;
    virtual int64_t ResultCount() const = 0;
    // The path of a result; none when the item is missing.
    virtual std::optional<std::string> ResultPath(int64_t index) const = 0;
};

class ThreadTVX : public fw::Thread {
public:
    // The reason that asks the owner to bring its interface up to date.
    static constexpr int64_t kReasonGUIUpdate = -1;

    ThreadTVX() = default;

    bool WantsToCloseWindow = false;
    // Written by the owner while the worker runs.
    std::atomic<bool> AskedToStop = false;
    std::string LastMajorStatus;
    int64_t ProgressMaximum = 0;
    int64_t ProgressValue = 0;
    std::string LastMinorStatus;
    int64_t SuspendReason = 0;
    bool SuspendReasonFinished = false;
    bool Finished = false;
    bool Fresh = true;
    bool SpotlightBegan = false;
    std::vector<std::string> SpotlightResults;
    std::string SpotlightQuery;
    bool HadErrors = false;
    std::string ErrorMessage;

    // On the worker: suspends for an interface update, unless forced at most once a quarter
    // second.
    virtual void RequestGUIUpdate(bool force);
    // On the worker: records the reason and suspends until the owner has answered.
    virtual void SuspendForReason(int64_t reason);
    // On the main thread, each tick of the owner's timer while the worker waits for its
    // search: starts it, then collects its results and resumes the worker once it is done.
    virtual void HandleSuspendedSpotlight(const fw::FolderItemRef& searchScope);

protected:
    void Event_Run() override;
    // The worker's work: the thread's Run event, raised for subclasses (the name Run is taken
    // by the thread's start).
    virtual void RunHook() {}
    // The search for a query text; none when the text gives no query. Linux has no desktop
    // metadata search that every system offers, so the base answers none.
    virtual std::unique_ptr<MetadataQuery> NewMetadataQuery(const std::string& queryText);

private:
    static constexpr double kGUIUpdateIntervalMicroseconds = 250000;

    void StartSpotlight(const fw::FolderItemRef& searchScope);
    void CollectSpotlightResults();
    void AnswerAndResume();

    double GUILastUpdateMicroseconds = 0;
    std::unique_ptr<MetadataQuery> xSpotlightScan;
};
