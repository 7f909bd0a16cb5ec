// The system profile with a fake provider: its sections in order, the value lines that are
// computed, the interfaces, the detailed section's journal tail and summary, and the worker.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "services/bugreport/BugReporter.h"
#include "services/bugreport/SystemProfile.h"
#include "services/bugreport/ThreadSystemReport.h"

namespace {

using BugReporter::DetailedFacts;
using BugReporter::SystemFacts;

// Builds the system profile from facts the tests choose, then reads it back line by line. The
// fixture installs a source whose callbacks return facts_ and detailed_, so a test sets those
// members and calls GetSystemProfile, directly or through a ThreadSystemReport worker. The worker
// pauses once for a redraw and goes on after the test has marked the pause as finished and resumed
// it. Two tests at the end leave the fixture out and use the real Linux source, so they check the
// form of the result rather than fixed values.
std::vector<std::string> Entries(const std::string& text) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        entries.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return entries;
        start = end + 1;
    }
}

// Looks for a whole line, so a value with something extra at its end does not match.
bool Has(const std::vector<std::string>& entries, const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

class BugReporterProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        BugReporter::ApplicationInfo info;
        info.shortVersion = "2.0.1";
        info.majorVersion = 2;
        info.minorVersion = 0;
        info.bugVersion = 1;
        info.nonReleaseVersion = 7;
        BugReporter::SetApplicationInfo(info);
        facts_.freeDiskBytes = 1000000000;
        facts_.availableRAM = 1500000000;
        facts_.pageSize = 4096;
        // The four page counts differ, so a sum in the profile shows which of them went into it.
        facts_.freePages = 1;
        facts_.inactivePages = 2;
        facts_.activePages = 3;
        facts_.wiredPages = 4;
        facts_.processorCount = 8;
        Install();
    }
    void TearDown() override {
        // The installed callbacks point into this fixture, so they must be removed before it is
        // destroyed.
        BugReporter::SetSystemProfileSourceForTesting(std::nullopt);
        BugReporter::SetApplicationInfo({});
    }

    void Install() {
        BugReporter::SystemProfileSource source;
        // The facts are read when a profile is built, not when the source is installed. A test can
        // therefore change facts_ or detailed_ after SetUp without installing again.
        source.system = [this] { return facts_; };
        source.detailed = [this] { return detailed_; };
        BugReporter::SetSystemProfileSourceForTesting(source);
    }

    SystemFacts facts_;
    DetailedFacts detailed_;
};

TEST_F(BugReporterProfileTest, SectionsFollowInOrderWithOneEmptyLineBetween) {
    // With both arguments false the profile ends after the network section and has no detailed
    // part.
    const std::string text = BugReporter::GetSystemProfile(false, false);
    const std::vector<std::string> entries = Entries(text);

    std::vector<std::string> headers;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The blank after the arrow matters: subheadings start with "===> " and are not counted as
        // sections.
        if (entries[i].rfind("==> ", 0) != 0) continue;
        headers.push_back(entries[i]);
        // The first header has no line before it, and i - 1 would wrap around at zero.
        if (i == 0) continue;
        EXPECT_EQ(entries[i - 1], "") << entries[i];
        // Index i - 2 exists from the third line on; below that the unsigned subtraction would
        // wrap.
        if (i >= 2) {
            EXPECT_NE(entries[i - 2], "") << "one empty line only, before " << entries[i];
        }
    }
    EXPECT_EQ(
        headers,
        (std::vector<std::string>{
            "==> Basic Information <==", "==> Version Information <==", "==> Host Information <==",
            "==> Executable Information <==", "==> Hardware Information <==",
            "==> Memory Information <==", "==> Network Information <=="}));
    EXPECT_EQ(entries.front(), "==> Basic Information <==");
    EXPECT_EQ(entries.back(), "Network Interface count: 0");
    // The text ends with its last line, without a closing line break.
    EXPECT_NE(text.back(), '\n');
    // Without an executable its section is the header alone.
    const size_t executable =
        std::find(entries.begin(), entries.end(), "==> Executable Information <==") -
        entries.begin();
    // The facts hold no executable here, so the blank line before the next section follows the
    // header at once.
    EXPECT_EQ(entries[executable + 1], "");
}

TEST_F(BugReporterProfileTest, ComputedValueLines) {
    BugReporter::ExecutableFacts exe;
    exe.name = "Orvanel";
    exe.path = "/opt/Orvanel.app/Contents/MacOS/Orvanel";
    // Seven digits, to show both thousands separators. The modification date is left unset and
    // must read "n/a".
    exe.size = 1234567;
    facts_.executable = exe;
    const std::vector<std::string> entries = Entries(BugReporter::GetSystemProfile(false, false));

    // Sizes are rounded in steps of 1000, not 1024. One free page is 4,096 bytes, or 4 KB; free
    // plus inactive is 3 pages, 12,288 bytes, or 12 KB; active plus wired is 7 pages, 28,672
    // bytes, or 29 KB, where steps of 1024 would give 28.
    for (const char* line :
         {"Version: 2.0.1.7", "Retail Build: Yes", "SetApp Build: No", "Sandboxed: No",
          "Cocoa Build: Yes", "Available HDD: 1 GB", "Available RAM: 1.5 GB",
          "Short Version: 2.0.1", "Processor Count: 8", "Executable Name: Orvanel",
          "Executable Size: 1,234,567 bytes", "Executable Modification Date: n/a",
          "Computer Free Memory: 4 KB", "Computer Total Free Memory: 12 KB",
          "Computer Total Used Memory: 29 KB", "Mac UUID: "}) {
        EXPECT_TRUE(Has(entries, line)) << line;
    }
}

TEST_F(BugReporterProfileTest, EachInterfaceGivesThreeNumberedEntries) {
    facts_.interfaces = {{"192.168.1.2", "aa:bb:cc:dd:ee:ff", "255.255.255.0"},
                         {"127.0.0.1", "00:00:00:00:00:00", "255.0.0.0"}};
    const std::vector<std::string> entries = Entries(BugReporter::GetSystemProfile(false, false));
    // One count line and three lines for each of the two interfaces make seven; the numbering
    // starts at 0.
    ASSERT_GE(entries.size(), 7u);
    EXPECT_EQ(
        std::vector<std::string>(entries.end() - 7, entries.end()),
        (std::vector<std::string>{"Network Interface count: 2", "0> IPAddress: 192.168.1.2",
                                  "0> MACAddress: aa:bb:cc:dd:ee:ff",
                                  "0> SubnetMask: 255.255.255.0", "1> IPAddress: 127.0.0.1",
                                  "1> MACAddress: 00:00:00:00:00:00", "1> SubnetMask: 255.0.0.0"}));
}

TEST_F(BugReporterProfileTest, TheDetailedSectionCarriesTheJournalTailAndTheSummary) {
    // 4 + 9996 + 5 gives 10,005 characters, five over the limit, so "head" and the first x must be
    // dropped and "tail!" kept.
    const std::string longJournal = "head" + std::string(9996, 'x') + "tail!";
    struct Case {
        const char* what;
        std::optional<std::string> journal;
        std::string summary;
        std::vector<std::string> tail;
    };
    // The three dots stand before a short journal too, where nothing was cut. An empty journal
    // counts as none, and an empty summary leaves out its subheading, but the section's own header
    // stays in all four cases.
    const std::vector<Case> cases = {
        {"a short journal whole",
         std::string("one\ntwo"),
         "Kernel: Linux",
         {"==> Detailed Information <==", "===> system.log <===", "...one", "two",
          "===> Apple System Profiler <===", "Kernel: Linux"}},
        {"a long journal's last 10,000 characters",
         longJournal,
         "",
         {"==> Detailed Information <==", "===> system.log <===",
          "..." + longJournal.substr(longJournal.size() - 10000)}},
        {"an empty journal adds nothing",
         std::string(""),
         "S",
         {"==> Detailed Information <==", "===> Apple System Profiler <===", "S"}},
        {"no journal and no summary", std::nullopt, "", {"==> Detailed Information <=="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        detailed_ = {c.journal, c.summary};
        const std::vector<std::string> entries = Entries(BugReporter::GetSystemProfile(true, true));
        // One more entry than the tail is needed, because the blank line in front of the section
        // is checked too.
        ASSERT_GE(entries.size(), c.tail.size() + 1);
        EXPECT_EQ(std::vector<std::string>(entries.end() - c.tail.size(), entries.end()), c.tail);
        EXPECT_EQ(entries[entries.size() - c.tail.size() - 1], "");
    }
}

// Asks for the state every 2 ms and gives up after 10 seconds, so a stuck worker fails the test
// instead of hanging it. A state held for less than one interval could be missed; the callers wait
// for the pause, which lasts until Resume, and for the end.
bool WaitForState(ThreadSystemReport& thread, fw::Thread::ThreadState state) {
    QElapsedTimer clock;
    clock.start();
    while (thread.State() != state) {
        if (clock.elapsed() > 10000) return false;
        QThread::msleep(2);
    }
    return true;
}

TEST_F(BugReporterProfileTest, TheWorkerAsksForOneRedrawThenBuildsTheDetailedProfileIfAsked) {
    for (bool obtain : {false, true}) {
        SCOPED_TRACE(obtain ? "profile asked for" : "no profile");
        auto worker = std::make_shared<ThreadSystemReport>();
        // Set before Run, so the value is in place when the worker starts.
        worker->ObtainProfile = obtain;
        worker->Run();
        ASSERT_TRUE(WaitForState(*worker, fw::Thread::ThreadState::Suspended));
        EXPECT_EQ(worker->SuspendReason, ThreadTVX::kReasonGUIUpdate);
        EXPECT_TRUE(worker->SystemProfileResult.empty()) << "nothing before the redraw";
        // The flag tells the worker that the redraw is done, and it has to be set before Resume
        // lets the worker run on.
        worker->SuspendReasonFinished = true;
        worker->Resume();
        ASSERT_TRUE(WaitForState(*worker, fw::Thread::ThreadState::NotRunning));
        if (obtain) {
            EXPECT_EQ(worker->SystemProfileResult.rfind("==> Basic Information <==", 0), 0u);
            // The fixture's detailed facts are empty, yet the header must appear: it proves the
            // worker asked for the detailed form.
            EXPECT_NE(worker->SystemProfileResult.find("==> Detailed Information <=="),
                      std::string::npos);
        } else {
            EXPECT_EQ(worker->SystemProfileResult, "");
        }
    }
}

// No source is installed here, so the worker reads the machine it runs on. The checks look for the
// starts of lines, as the values differ from one machine to the next.
TEST(BugReporterLinuxProfile, TheWorkerGathersTheRealDetailedProfile) {
    auto worker = std::make_shared<ThreadSystemReport>();
    worker->ObtainProfile = true;
    worker->Run();
    ASSERT_TRUE(WaitForState(*worker, fw::Thread::ThreadState::Suspended));
    worker->SuspendReasonFinished = true;
    worker->Resume();
    ASSERT_TRUE(WaitForState(*worker, fw::Thread::ThreadState::NotRunning));
    const std::string& profile = worker->SystemProfileResult;
    EXPECT_NE(profile.find("\n==> Detailed Information <==\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("===> Apple System Profiler <===\nDistribution: "), std::string::npos);
    EXPECT_NE(profile.find("\nKernel: Linux "), std::string::npos);
    EXPECT_NE(profile.find("\nQt: "), std::string::npos);
}

TEST(BugReporterLinuxProfile, TheRealProviderNeverShowsTheRawMachineId) {
    const BugReporter::SystemFacts facts = BugReporter::LinuxSystemProfileSource().system();
    EXPECT_GT(facts.processorCount, 0);
    EXPECT_GT(facts.physicalRAM, 0);
    // On Linux getrusage gives the peak memory in units of 1024 bytes, while the page size is in
    // bytes, so the source has to convert before the two can be compared.
    EXPECT_GT(facts.maxResidentSize, facts.pageSize) << "getrusage counts KiB: times 1024";
    std::string raw;
    FILE* file = std::fopen("/etc/machine-id", "r");
    if (file != nullptr) {
        char id[64] = {};
        // Reads one line of up to 63 characters; its line break is stripped below so that it
        // cannot make two equal ids look different.
        if (std::fgets(id, sizeof id, file) != nullptr) raw = id;
        std::fclose(file);
    }
    while (!raw.empty() && raw.back() == '\n') raw.pop_back();
    // A machine without a readable id file skips these checks. Otherwise the reported id must be
    // 64 characters long and differ from the file's text.
    if (!raw.empty()) {
        EXPECT_EQ(facts.machineID.size(), 64u);
        EXPECT_NE(facts.machineID, raw);
    }
    EXPECT_EQ(facts.hardwareUUID, "");
}

}  // namespace
