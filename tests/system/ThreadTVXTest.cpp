// The worker thread base on real threads, answered by an owner's timer on the main thread as
// the bug-report form does; every wait is bounded.
#include "system/ThreadTVX.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>

#include "core/GlobalMethods.h"
#include "fw/Clock.h"
#include "support/WaitUntil.h"

namespace {

using testsupport::WaitUntil;

using namespace std::chrono_literals;
using State = fw::Thread::ThreadState;

constexpr int64_t kSpotlightReason = 100;

// Records what a fake search was asked to do; shared with the test.
struct QueryLog {
    std::vector<std::vector<std::string>> scopes;
    std::vector<int64_t> executeFlags;
    bool updatesEnabled = false;
    bool stopped = false;
};

// Plays back a fixed search. The worker owns the query through a unique_ptr, so tests read the
// shared log instead, which stays valid after the query is destroyed.
class FakeQuery : public MetadataQuery {
public:
    FakeQuery(std::shared_ptr<QueryLog> log, bool starts, int pollsUntilComplete,
              std::vector<std::optional<std::string>> results)
        : log_(std::move(log)),
          starts_(starts),
          pollsLeft_(pollsUntilComplete),
          results_(std::move(results)) {}

    void SetSearchScope(const std::vector<fw::FolderItemRef>& folders) override {
        std::vector<std::string> paths;
        for (const auto& folder : folders) paths.push_back(folder->NativePath());
        log_->scopes.push_back(paths);
    }
    bool Execute(int64_t flags) override {
        log_->executeFlags.push_back(flags);
        return starts_;
    }
    void EnableUpdates() override { log_->updatesEnabled = true; }
    // Counts down before it compares, so a start value of n gives n times false and then true: 2
    // goes to 1 and 0 (still gathering), then to -1 (complete). With 0 the first poll is already
    // complete. The counter is mutable because the interface makes this poll const.
    bool IsGatheringComplete() const override { return --pollsLeft_ < 0; }
    void Stop() override { log_->stopped = true; }
    int64_t ResultCount() const override { return static_cast<int64_t>(results_.size()); }
    std::optional<std::string> ResultPath(int64_t index) const override {
        return results_.at(static_cast<size_t>(index));
    }

private:
    std::shared_ptr<QueryLog> log_;
    bool starts_;
    mutable int pollsLeft_;
    std::vector<std::optional<std::string>> results_;
};

// Lets a test state the thread's body and its search inline. Set both members before they are
// needed, since the hooks read them without a lock.
class Worker : public ThreadTVX {
public:
    std::function<void(Worker&)> work;
    std::function<std::unique_ptr<MetadataQuery>(const std::string&)> makeQuery;

protected:
    void RunHook() override {
        if (work) work(*this);
    }
    std::unique_ptr<MetadataQuery> NewMetadataQuery(const std::string& text) override {
        return makeQuery ? makeQuery(text) : ThreadTVX::NewMetadataQuery(text);
    }
};

// A worker that does not handle the Run event at all.
class IdleWorker : public ThreadTVX {};

// The owner's side of the protocol: a 25 ms timer on the main thread answers each suspension
// once (a search request on every tick until the search resumes the worker) and stops when
// the worker has ended.
class Owner {
public:
    std::function<void(ThreadTVX&)> onAnswer;
    fw::FolderItemRef searchScope;
    int searchTicks = 0;

    // Blocks in a local event loop and returns true when a tick finds the worker at NotRunning, or
    // false after five seconds. The worker has to be started first: one that has not begun is also
    // NotRunning, and the first tick would take it for ended.
    bool RunUntilEnded(ThreadTVX& worker) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] { Tick(worker, loop); });
        poll.start(25);
        // With the loop as context object the single shot is dropped when the loop is destroyed,
        // so a worker that ends early leaves no timer behind that would call into a dead loop.
        QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
        return loop.exec() == 0;
    }

private:
    void Tick(ThreadTVX& worker, QEventLoop& loop) {
        if (worker.State() == State::NotRunning) {
            loop.exit(0);
            return;
        }
        // An answered worker may still show as Suspended when the next tick arrives; the flag
        // keeps that tick from answering the same suspension again.
        if (worker.State() != State::Suspended || worker.SuspendReasonFinished) return;
        if (worker.SuspendReason == kSpotlightReason) {
            ++searchTicks;
            // The search spans several ticks, so neither the flag nor Resume is touched here; the
            // handler itself sets SuspendReasonFinished when the search is over.
            worker.HandleSuspendedSpotlight(searchScope);
            return;
        }
        if (onAnswer) onAnswer(worker);
        // The flag has to be set before Resume. The resumed thread reads it at once, and a later
        // write could also mark the worker's next suspension as answered, which would then be
        // skipped.
        worker.SuspendReasonFinished = true;
        worker.Resume();
    }
};

class ThreadTVXTest : public testing::Test {
protected:
    void SetUp() override {
        // The quarter-second limit reads this clock, so a test moves time by storing into now_
        // instead of waiting. The lambda holds this, which is why TearDown has to remove it before
        // the fixture is destroyed.
        fw::SetMicrosecondsSourceForTesting([this] { return now_.load(); });
    }
    void TearDown() override { fw::SetMicrosecondsSourceForTesting(nullptr); }

    // Sets the body before Run, because the new thread may enter it at once. Bodies that capture
    // the test's locals by reference oblige the test to see the worker end before it returns.
    std::shared_ptr<Worker> Start(std::function<void(Worker&)> work) {
        auto worker = std::make_shared<Worker>();
        worker->work = std::move(work);
        worker->Run();
        return worker;
    }

    std::atomic<double> now_ = 0;
};

TEST_F(ThreadTVXTest, AFreshWorkerHasNotBegun) {
    Worker worker;
    EXPECT_TRUE(worker.Fresh);
    EXPECT_FALSE(worker.Finished);
    EXPECT_EQ(worker.SuspendReason, 0);
    EXPECT_FALSE(worker.SuspendReasonFinished);
    EXPECT_TRUE(worker.SpotlightResults.empty());
    EXPECT_EQ(worker.State(), State::NotRunning);
}

TEST_F(ThreadTVXTest, AWorkerWithoutWorkEndsFinished) {
    auto worker = std::make_shared<IdleWorker>();
    worker->Run();
    ASSERT_TRUE(WaitUntil([&] { return worker->State() == State::NotRunning; }));
    EXPECT_FALSE(worker->Fresh);
    EXPECT_TRUE(worker->Finished);
}

TEST_F(ThreadTVXTest, TheOwnerAnswersEachSuspensionSeparately) {
    std::vector<bool> answeredOnReturn;
    auto worker = Start([&](Worker& self) {
        self.LastMajorStatus = "Gathering";
        self.ProgressValue = 1;
        self.SuspendForReason(7);
        // True here means the owner's flag was set before the thread went on. The second
        // suspension has to start with the flag cleared again, or Tick would skip it and the run
        // would time out.
        answeredOnReturn.push_back(self.SuspendReasonFinished);
        self.LastMajorStatus = "Sending";
        self.ProgressValue = 2;
        self.SuspendForReason(8);
        answeredOnReturn.push_back(self.SuspendReasonFinished);
    });
    std::vector<std::string> seen;
    Owner owner;
    owner.onAnswer = [&](ThreadTVX& w) {
        seen.push_back(std::to_string(w.SuspendReason) + " " + w.LastMajorStatus + " " +
                       std::to_string(w.ProgressValue));
    };
    ASSERT_TRUE(owner.RunUntilEnded(*worker));
    EXPECT_EQ(seen, (std::vector<std::string>{"7 Gathering 1", "8 Sending 2"}));
    EXPECT_EQ(answeredOnReturn, (std::vector<bool>{true, true}));
    EXPECT_TRUE(worker->Finished);
}

// A grant needs the clock to exceed the last grant plus 250,000, and a refusal leaves that base
// alone: if the refused request at 500,001 had moved it, the one at 500,002 would be refused as
// well.
TEST_F(ThreadTVXTest, UnforcedUpdatesAreGrantedOnlyAfterAQuarterSecond) {
    struct Request {
        double clock;
        bool force;
    };
    const std::vector<Request> script = {
        {250000, false},  // the first: 0 + 250,000 is not exceeded
        {250001, false},  // granted
        {500001, false},  // exactly a quarter second later: refused
        {500002, false},  // granted
        {500003, true},   // forced: always granted, restarts the quarter second
        {750003, false},  // refused
        {750004, false},  // granted
    };
    auto worker = Start([&](Worker& self) {
        for (const Request& request : script) {
            // The body sets the clock itself and stays suspended while a granted request is
            // answered, so now_ as read by the owner is the clock of exactly that request. Refused
            // requests do not suspend and leave no entry.
            now_ = request.clock;
            self.RequestGUIUpdate(request.force);
        }
    });
    std::vector<double> grantedAt;
    Owner owner;
    owner.onAnswer = [&](ThreadTVX& w) {
        EXPECT_EQ(w.SuspendReason, ThreadTVX::kReasonGUIUpdate);
        grantedAt.push_back(now_);
    };
    ASSERT_TRUE(owner.RunUntilEnded(*worker));
    EXPECT_EQ(grantedAt, (std::vector<double>{250001, 500002, 500003, 750004}));
}

TEST_F(ThreadTVXTest, KillWhileSuspendedEndsTheWorkerUnfinished) {
    std::atomic<bool> wentOn = false;
    auto worker = Start([&](Worker& self) {
        self.SuspendForReason(5);
        wentOn = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return worker->State() == State::Suspended; }));
    GlobalMethods::KillExternalTVX(*worker);
    ASSERT_TRUE(WaitUntil([&] { return worker->State() == State::NotRunning; }, 2s));
    EXPECT_FALSE(wentOn);
    EXPECT_FALSE(worker->Finished);
}

TEST_F(ThreadTVXTest, KillWhileRunningEndsTheWorkerAtItsNextCheckPoint) {
    std::atomic<bool> started = false;
    auto worker = Start([&](Worker&) {
        started = true;
        // The loop has no exit of its own: the thread can end here because Yield is a point at
        // which the kill takes effect.
        for (;;) fw::Thread::Yield();
    });
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    GlobalMethods::KillExternalTVX(*worker);
    ASSERT_TRUE(WaitUntil([&] { return worker->State() == State::NotRunning; }, 2s));
    EXPECT_FALSE(worker->Finished);
}

TEST_F(ThreadTVXTest, KillLeavesSleepingAndEndedWorkersAlone) {
    // The sleep is long enough for the poll below to catch the Sleeping state. Finished afterwards
    // shows that the kill did not cut the body short.
    auto sleeper = Start([](Worker& self) { self.Sleep(200); });
    ASSERT_TRUE(WaitUntil([&] { return sleeper->State() == State::Sleeping; }));
    GlobalMethods::KillExternalTVX(*sleeper);
    ASSERT_TRUE(WaitUntil([&] { return sleeper->State() == State::NotRunning; }));
    EXPECT_TRUE(sleeper->Finished);

    int runs = 0;
    auto ended = Start([&](Worker& self) {
        ++runs;
        self.Sleep(1);
    });
    ASSERT_TRUE(WaitUntil([&] { return ended->State() == State::NotRunning; }));
    GlobalMethods::KillExternalTVX(*ended);
    EXPECT_TRUE(ended->Finished);
    // Cleared by hand so that the check after the second run cannot pass on the value left by the
    // first. The second run also shows that the kill did not carry over.
    ended->Finished = false;
    ended->Run();
    ASSERT_TRUE(WaitUntil([&] { return ended->State() == State::NotRunning; }));
    EXPECT_TRUE(ended->Finished);
    EXPECT_EQ(runs, 2);
}

TEST_F(ThreadTVXTest, AnExceptionInTheWorkReachesTheOwnerAndLeavesItUnfinished) {
    auto worker = std::make_shared<Worker>();
    worker->work = [](Worker&) { throw std::runtime_error("profile failed"); };
    std::string received;
    worker->UnhandledException = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::runtime_error& e) {
            received = e.what();
        }
    };
    worker->Run();
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, "profile failed");
    ASSERT_TRUE(WaitUntil([&] { return worker->State() == State::NotRunning; }));
    EXPECT_FALSE(worker->Fresh);
    EXPECT_FALSE(worker->Finished);
}

// ---- The metadata search run for a suspended worker ----

class SpotlightTest : public ThreadTVXTest {
protected:
    std::shared_ptr<QueryLog> log_ = std::make_shared<QueryLog>();

    // The factory copies its arguments, so it can be called after this returns and starts each
    // query with a full poll count. Empty text yields no query, which stands for search text that
    // cannot be turned into one.
    void UseQuery(Worker& worker, bool starts, int pollsUntilComplete,
                  std::vector<std::optional<std::string>> results) {
        worker.makeQuery = [=, this](const std::string& text) -> std::unique_ptr<MetadataQuery> {
            if (text.empty()) return nullptr;
            return std::make_unique<FakeQuery>(log_, starts, pollsUntilComplete, results);
        };
    }
};

TEST_F(SpotlightTest, ResultsAreAppendedInOrderOnceGatheringIsComplete) {
    auto worker = std::make_shared<Worker>();
    UseQuery(*worker, true, 2, {"/a/one.pdf", std::nullopt, "", "/b/two.pdf"});
    std::vector<std::string> resultsAfterResume;
    worker->work = [&](Worker& self) {
        self.SpotlightResults = {"/earlier.pdf"};
        self.SpotlightQuery = "kMDItemContentType == 'com.adobe.pdf'";
        self.SuspendForReason(kSpotlightReason);
        resultsAfterResume = self.SpotlightResults;
    };
    worker->Run();
    Owner owner;
    owner.searchScope = fw::FolderItem::Make("/a");
    ASSERT_TRUE(owner.RunUntilEnded(*worker));

    EXPECT_EQ(resultsAfterResume,
              (std::vector<std::string>{"/earlier.pdf", "/a/one.pdf", "/b/two.pdf"}));
    EXPECT_EQ(owner.searchTicks, 4);  // start, two polls still gathering, then complete
    EXPECT_EQ(log_->scopes, (std::vector<std::vector<std::string>>{{"/a"}}));
    EXPECT_EQ(log_->executeFlags, std::vector<int64_t>{MetadataQuery::kWantsUpdates});
    EXPECT_TRUE(log_->updatesEnabled);
    EXPECT_TRUE(log_->stopped);
    EXPECT_TRUE(worker->SpotlightBegan);
}

// The worker is not started; the handler is called directly, as the owner would. With 100 polls
// the search stays open, so the unset flag shows that it really started.
TEST_F(SpotlightTest, WithoutAScopeNoneIsSet) {
    Worker worker;
    UseQuery(worker, true, 100, {});
    worker.SpotlightQuery = "anything";
    worker.HandleSuspendedSpotlight(nullptr);
    EXPECT_TRUE(log_->scopes.empty());
    EXPECT_FALSE(worker.SuspendReasonFinished);
}

TEST_F(SpotlightTest, AskedToStopCollectsWhatIsThereAndAnswers) {
    Worker worker;
    UseQuery(worker, true, 100, {"/x"});
    worker.SpotlightQuery = "anything";
    worker.HandleSuspendedSpotlight(nullptr);
    // The first call starts the search and this one polls it, so the stop below meets a search
    // that is still gathering.
    worker.HandleSuspendedSpotlight(nullptr);
    EXPECT_FALSE(worker.SuspendReasonFinished);

    worker.AskedToStop = true;
    worker.HandleSuspendedSpotlight(nullptr);
    EXPECT_TRUE(log_->stopped);
    EXPECT_EQ(worker.SpotlightResults, std::vector<std::string>{"/x"});
    EXPECT_TRUE(worker.SuspendReasonFinished);
}

// Failure to obtain or start a query still has to count as an answer, or the worker would stay
// suspended. The path /never would show up if results were read from a query whose Execute
// returned false.
TEST_F(SpotlightTest, ASearchThatCannotRunIsAnsweredAtOnceWithNothing) {
    struct Case {
        const char* name;
        bool useDefaultSearch;
        std::string query;
        bool starts;
    } cases[] = {
        {"no search on this system", true, "kind:pdf", true},
        {"text gives no query", false, "", true},
        {"search does not start", false, "kind:pdf", false},
    };
    for (const Case& c : cases) {
        Worker worker;
        if (!c.useDefaultSearch) UseQuery(worker, c.starts, 0, {"/never"});
        worker.SpotlightQuery = c.query;
        worker.HandleSuspendedSpotlight(fw::FolderItem::Make("/a"));
        EXPECT_TRUE(worker.SpotlightBegan) << c.name;
        EXPECT_TRUE(worker.SuspendReasonFinished) << c.name;
        EXPECT_TRUE(worker.SpotlightResults.empty()) << c.name;
    }
}

// The second suspension is answered without another Execute, as the single flag entry shows, and
// /first would be listed twice if the results were collected again.
TEST_F(SpotlightTest, ASecondRequestIsAnsweredAtOnceWithNothingAdded) {
    auto worker = std::make_shared<Worker>();
    UseQuery(*worker, true, 0, {"/first"});
    std::vector<std::string> afterSecond;
    worker->work = [&](Worker& self) {
        self.SpotlightQuery = "kind:pdf";
        self.SuspendForReason(kSpotlightReason);
        self.SuspendForReason(kSpotlightReason);
        afterSecond = self.SpotlightResults;
    };
    worker->Run();
    Owner owner;
    ASSERT_TRUE(owner.RunUntilEnded(*worker));
    EXPECT_EQ(afterSecond, std::vector<std::string>{"/first"});
    EXPECT_EQ(log_->executeFlags.size(), 1u);
}

}  // namespace
