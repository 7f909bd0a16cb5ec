// The crash-log check at launch, on a real crash folder in a temporary home: which logs count,
// which one is offered, and that every other log of ours is gone afterwards while the offered
// one stays until its window is done with it.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/crash/CrashReports.h"
#include "services/bugreport/BugReporter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// 14 days of 86400 seconds.
constexpr double kFourteenDays = 1209600;

// The time the check takes as a file's creation: the birth time, else the modification time.
double CreatedSeconds(const fs::path& path) {
    struct statx info {};
    EXPECT_EQ(statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info), 0);
    // The kernel sets a bit in stx_mask for each field it filled in, so the birth time counts only
    // with its bit set. A birth time of zero seconds is taken as none.
    if ((info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0) {
        // A double still resolves well under a microsecond at present-day times, so stamps a few
        // milliseconds apart stay distinct.
        return info.stx_btime.tv_sec + info.stx_btime.tv_nsec / 1e9;
    }
    return info.stx_mtime.tv_sec + info.stx_mtime.tv_nsec / 1e9;
}

struct Offer {
    std::string text;
    fs::path file;
};

class BugReporterCrashLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        BugReporter::ApplicationInfo info;
        // Logs are judged against this version. The name keeps its default, by which the Orvanel_
        // files count as ours.
        info.shortVersion = "1.1.5";
        BugReporter::SetApplicationInfo(info);
        BugReporter::Windows windows;
        // Records the offer and leaves the file alone, so an offered log that is missing
        // afterwards was removed by the check itself.
        windows.offerCrashLog = [this](const std::string& text, const fw::FolderItemRef& log) {
            offers_.push_back({text, log->Path()});
        };
        BugReporter::SetWindows(windows);
        folder_ = platform::CrashReports::Folder();
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // These settings are static, and the callback holds a pointer to this fixture, so they are
        // put back before it is destroyed.
        BugReporter::SetWindows({});
        BugReporter::SetNowForTesting({});
        BugReporter::SetApplicationInfo({});
    }

    // Written in order, each newer than the one before: the file system stamps files from a
    // coarse clock (a few milliseconds a tick), so the next file waits for a later stamp.
    fs::path Write(const std::string& name, const std::string& text) {
        testsupport::WriteFile(folder_ / name, text);
        const double written = CreatedSeconds(folder_ / name);
        // The probe lies outside the crash folder, where the check does not come across it.
        const fs::path probe = home_.Path() / "clock-probe";
        for (int tries = 0; tries < 2000; ++tries) {
            // Removed first, because overwriting an existing file would keep its old birth time
            // and the loop would not see the clock move.
            fs::remove(probe);
            testsupport::WriteFile(probe, "");
            if (CreatedSeconds(probe) > written) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        fs::remove(probe);
        return folder_ / name;
    }

    // The clock is replaced before the check runs. It captures now by value, since it stays
    // installed after this call returns.
    void CheckAt(double now) {
        BugReporter::SetNowForTesting([now] { return now; });
        BugReporter::CrashLogCheck();
    }

    std::set<std::string> Remaining() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    testsupport::TempHome home_;
    fs::path folder_;
    std::vector<Offer> offers_;
};

TEST_F(BugReporterCrashLogTest, TheFolderLiesInTheUsersStateFolder) {
    EXPECT_EQ(folder_, home_.Path() / ".local/state/Orvanel/CrashReports");
    // 365 days after the start of 1970 is 1971-01-01, and 3723 seconds are 1 hour, 2 minutes and 3
    // seconds, hence 010203. The second argument ends the name.
    EXPECT_EQ(platform::CrashReports::FileName(86400 * 365 + 3723, 42),
              "Orvanel_1971-01-01-010203_42.crash");
}

TEST_F(BugReporterCrashLogTest, OtherProgramsFilesAndFoldersAreLeftAlone) {
    // Each entry misses in one way or more: another program's name, no underscore and another
    // extension, a longer name before the underscore, and a directory whose name would fit.
    Write("Other_2026-01-01-000000_1.crash", "Version: 1.1.5");
    Write("Orvanel.log", "Version: 1.1.5");
    Write("OrvanelHelper_1.crash", "Version: 1.1.5");
    fs::create_directories(folder_ / "Orvanel_folder.crash");

    CheckAt(CreatedSeconds(folder_ / "Orvanel.log"));

    EXPECT_TRUE(offers_.empty());
    EXPECT_EQ(Remaining(),
              (std::set<std::string>{"Other_2026-01-01-000000_1.crash", "Orvanel.log",
                                     "OrvanelHelper_1.crash", "Orvanel_folder.crash"}));
}

TEST_F(BugReporterCrashLogTest, OnlyTheNewestOfSeveralLogsIsOfferedAndItStaysUntilDone) {
    // The three spellings show that the name is matched without regard to case. Write gives them
    // rising creation times, so the last of them is the newest.
    Write("Orvanel_a_1.crash", "Version: 1.1.5\noldest");
    Write("orvanel_b_2.crash", "Version: 1.1.5\nmiddle");
    const fs::path newest = Write("ORVANEL_c_3.crash", "Process: Orvanel\nVersion: 1.1.5\nnewest");
    // Newer still, but not ours: it must neither be offered nor keep our newest log from being
    // offered.
    Write("Other_d_4.crash", "Version: 1.1.5");

    CheckAt(CreatedSeconds(newest));

    ASSERT_EQ(offers_.size(), 1u);
    EXPECT_EQ(offers_[0].text, "Process: Orvanel\nVersion: 1.1.5\nnewest");
    EXPECT_EQ(offers_[0].file, newest);
    EXPECT_EQ(Remaining(), (std::set<std::string>{"ORVANEL_c_3.crash", "Other_d_4.crash"}));
}

TEST_F(BugReporterCrashLogTest, TheNewestLogDecidesByAgeTextAndVersion) {
    struct Case {
        const char* what;
        std::string text;
        double age;
        bool offered;
    };
    // The age limit includes the 14 days themselves. The first Version line decides, compared as a
    // whole word after any spaces: 1.1.5 (204) matches and 1.1.5B does not. A log that names no
    // version is offered too.
    const std::vector<Case> cases = {
        {"exactly 14 days old", "Version: 1.1.5", kFourteenDays, true},
        {"one second older", "Version: 1.1.5", kFourteenDays + 1, false},
        {"names no version", "Signal: 11 (SIGSEGV)", 0, true},
        {"the version, then a build number", "Version:   1.1.5 (204)\nSignal: 6", 0, true},
        {"the version in other letters", "Version: 1.1.5B\n", 0, false},
        {"another version", "Version:   1.1.4 (123)\nVersion: 1.1.5", 0, false},
        {"only the first named version counts", "Version: 1.1.5\nVersion: 1.0.0", 0, true},
        {"an empty log", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        offers_.clear();
        const fs::path log = Write("Orvanel_case_1.crash", c.text);

        // Time is moved instead of the file: the clock is set to the log's own creation time plus
        // the wanted age.
        CheckAt(CreatedSeconds(log) + c.age);

        EXPECT_EQ(offers_.size(), c.offered ? 1u : 0u);
        // EXPECT_EQ lets the test go on after a failure, so the list is checked again before its
        // first item is read.
        if (c.offered && !offers_.empty()) {
            EXPECT_EQ(offers_[0].text, c.text);
        }
        EXPECT_EQ(fs::exists(log), c.offered) << "an offered log stays until its window is done";
        // Offered logs are still there at this point and would take part in the next case.
        // Removing one that is already gone is no error.
        fs::remove(log);
    }
}

TEST_F(BugReporterCrashLogTest, WithoutANameOrAFolderNothingIsTouched) {
    // The log is neither deleted here nor offered, as the empty offers_ at the end shows.
    const fs::path log = Write("Orvanel_x_1.crash", "Version: 9.9.9");
    BugReporter::ApplicationInfo nameless;
    nameless.name = "";
    BugReporter::SetApplicationInfo(nameless);
    CheckAt(CreatedSeconds(log));
    EXPECT_TRUE(fs::exists(log));

    // A missing folder must be taken quietly: CheckAt has to return without an exception and
    // without an offer.
    fs::remove_all(folder_);
    BugReporter::SetApplicationInfo({});
    CheckAt(0);
    EXPECT_TRUE(offers_.empty());
}

}  // namespace
