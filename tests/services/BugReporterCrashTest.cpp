// The crash report: its entries for a given exception, for none, with a crash file and with
// extra details; what reaches the system log one by one; one report per run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fw/Exceptions.h"
#include "fw/System.h"
#include "services/bugreport/BugReporter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// Hands BugReporter::HandleCrash known exceptions and checks what comes out in two places: the
// report passed to the crash window and the pieces sent to the system log. The fixture installs
// its own callback as the window, so a report lands in shown_, while log_ collects the log.
// Entries then cuts the report into lines and IndexOf finds the markers between its parts, since
// the length of a stack trace is not known beforehand. The reporter's state outlives a single test
// and it takes one crash per run, so it has to be reset before another report can be expected.
constexpr const char* kStackBegin = "------> Zett Stack: Begin <------";
constexpr const char* kStackEnd = "------> Zett Stack: End <------";
constexpr const char* kNativeBegin = "------> Mac Stack: Begin <------";
constexpr const char* kNativeEnd = "------> Mac Stack: End <------";

// A text with n line breaks gives n + 1 entries: an empty text gives one empty entry, and a
// trailing break gives an empty last one. That keeps blank lines visible to the checks.
std::vector<std::string> Entries(const std::string& report) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (true) {
        const size_t end = report.find('\n', start);
        // On the last line end is npos, so the count is far larger than what is left, and substr
        // cuts it down to the rest of the text.
        entries.push_back(report.substr(start, end - start));
        if (end == std::string::npos) return entries;
        start = end + 1;
    }
}

// A missing entry gives the size of the list, which is no valid index.
size_t IndexOf(const std::vector<std::string>& entries, const std::string& entry) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == entry) return i;
    }
    return entries.size();
}

class BugReporterCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        BugReporter::ResetForTesting();
        BugReporter::Windows windows;
        // The callback holds the fixture's address, so it must not stay installed after the
        // fixture is gone; TearDown puts empty windows in its place.
        windows.showCrash = [this](const std::string& report) { shown_.push_back(report); };
        BugReporter::SetWindows(windows);
    }
    void TearDown() override {
        BugReporter::SetWindows({});
        BugReporter::ResetForTesting();
    }

    fw::System::LogCapture log_;
    std::vector<std::string> shown_;
};

TEST_F(BugReporterCrashTest, AFrameworkExceptionGivesItsTypeMessageNumberAndBothStacks) {
    const fw::NilObjectException error("The window was gone.");
    // The first argument is a type text for crashes without an exception. Here the exception names
    // its own type, so the text must not turn up in the report.
    BugReporter::HandleCrash("RuntimeError", std::make_exception_ptr(error), "", "");

    ASSERT_EQ(shown_.size(), 1u);
    const std::vector<std::string> entries = Entries(shown_[0]);
    ASSERT_GE(entries.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 5),
              (std::vector<std::string>{kStackBegin, "Exception Type: fw::NilObjectException",
                                        "Message: The window was gone.", "Error Number: 0", ""}));
    const size_t stackEnd = IndexOf(entries, kStackEnd);
    // The head takes indexes 0 to 4, so an end marker above index 5 proves at least one stack line
    // between head and marker.
    EXPECT_GT(stackEnd, 5u) << "the stack where the exception was made";
    EXPECT_EQ(entries[stackEnd + 1], "");
    EXPECT_EQ(entries[stackEnd + 2], kNativeBegin);
    // The native begin marker stands at stackEnd + 2 and the end marker comes last, so a size
    // above stackEnd + 4 means at least one line between them.
    EXPECT_GT(entries.size(), stackEnd + 4) << "the handler's own stack";
    EXPECT_EQ(entries.back(), kNativeEnd);
    EXPECT_EQ(shown_[0].find("RuntimeError"), std::string::npos);

    const std::vector<std::string> logged = log_.Lines();
    // The log gets the head piece by piece, without the stack lines, and then the whole report as
    // a single entry with its line breaks inside.
    EXPECT_EQ(logged, (std::vector<std::string>{"Exception Type: fw::NilObjectException",
                                                "Message: The window was gone.", "Error Number: 0",
                                                "", "", shown_[0]}));
}

TEST_F(BugReporterCrashTest, ForeignAndMissingExceptions) {
    struct Case {
        const char* what;
        std::exception_ptr error;
        std::vector<std::string> head;
        // True when a stack line must follow the head. The standard exception already has the end
        // marker in its head, right after the blank line, which proves its stack is empty.
        bool frameworkStack;
    };
    const std::vector<Case> cases = {
        {"a standard exception without a stack of its own",
         std::make_exception_ptr(std::out_of_range("")),
         {kStackBegin, "Exception Type: std::out_of_range", "Message: ", "Error Number: 0", "",
          kStackEnd},
         false},
        {"no exception: the type text and the handler's stack",
         nullptr,
         {kStackBegin, "Exception Type: RuntimeError", ""},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset the second case would give no report, because a run reports one
        // crash.
        BugReporter::ResetForTesting();
        shown_.clear();
        BugReporter::HandleCrash("RuntimeError", c.error, "", "");
        ASSERT_EQ(shown_.size(), 1u);
        const std::vector<std::string> entries = Entries(shown_[0]);
        ASSERT_GE(entries.size(), c.head.size());
        EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + c.head.size()),
                  c.head);
        if (c.frameworkStack) {
            EXPECT_NE(entries[c.head.size()], kStackEnd);
        }
        EXPECT_EQ(entries.back(), kNativeEnd);
    }
}

TEST_F(BugReporterCrashTest, ACrashFileAndExtraDetailsFollowTheNativeStackAndTheFileIsDeleted) {
    testsupport::TempDir dir;
    const fs::path crashFile = dir.Path() / "agent.crash";
    // The CRLF checks that the file's text comes out as plain lines, with no carriage return left
    // on the first.
    testsupport::WriteFile(crashFile, "first line\r\nsecond line");

    BugReporter::HandleCrash("RuntimeError", std::make_exception_ptr(std::runtime_error("x")),
                             crashFile.string(), "Watcher: Mail\nRule: 3");

    ASSERT_EQ(shown_.size(), 1u);
    const std::vector<std::string> entries = Entries(shown_[0]);
    const size_t nativeEnd = IndexOf(entries, kNativeEnd);
    // Stops the test if the marker is missing, since nativeEnd + 1 would then lie past the end of
    // the list.
    ASSERT_LT(nativeEnd, entries.size());
    EXPECT_EQ(
        std::vector<std::string>(entries.begin() + nativeEnd + 1, entries.end()),
        (std::vector<std::string>{"Crash Peport: agent.crash", "first line", "second line", "",
                                  "------> Extra Details <------", "Watcher: Mail", "Rule: 3"}));
    EXPECT_FALSE(fs::exists(crashFile));
    const std::vector<std::string> logged = log_.Lines();
    ASSERT_GE(logged.size(), 4u);
    // The last four log entries are a blank, the heading, the details and the full report. The
    // details stay one entry here, though the report splits them into two lines.
    EXPECT_EQ(
        std::vector<std::string>(logged.end() - 4, logged.end() - 1),
        (std::vector<std::string>{"", "------> Extra Details <------", "Watcher: Mail\nRule: 3"}));
    EXPECT_EQ(logged.back(), shown_[0]);
}

TEST_F(BugReporterCrashTest, AMissingCrashFileStillNamesIt) {
    BugReporter::HandleCrash("RuntimeError", nullptr, "/nonexistent/folder/gone.crash", "");
    ASSERT_EQ(shown_.size(), 1u);
    // Just the file name is given, without its folder, and nothing follows it: there is no text to
    // add and the extra details are empty.
    EXPECT_EQ(Entries(shown_[0]).back(), "Crash Peport: gone.crash");
}

TEST_F(BugReporterCrashTest, OnlyTheFirstCrashOfARunIsReported) {
    BugReporter::Initialize();
    EXPECT_TRUE(BugReporter::HoldsReserve());
    BugReporter::HandleCrash("RuntimeError", std::make_exception_ptr(std::runtime_error("one")), "",
                             "");
    EXPECT_FALSE(BugReporter::HoldsReserve()) << "the reserve is released for the report";
    testsupport::TempDir dir;
    const fs::path crashFile = dir.Path() / "kept.crash";
    testsupport::WriteFile(crashFile, "text");
    // Drops what the first crash logged, so a line found later could come from the second crash
    // alone.
    log_.Clear();

    BugReporter::HandleCrash("RuntimeError", std::make_exception_ptr(std::runtime_error("two")),
                             crashFile.string(), "more");

    EXPECT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(log_.Lines().empty());
    // A reported crash deletes its crash file; a refused one must leave it in place.
    EXPECT_TRUE(fs::exists(crashFile));
}

TEST(BugReporterNames, ExceptionNamesAreTheFullDemangledClassNames) {
    EXPECT_EQ(BugReporter::GetExceptionName(std::make_exception_ptr(fw::OutOfBoundsException())),
              "fw::OutOfBoundsException");
    // A thrown value need not be a class, and a null pointer gives an empty name rather than a
    // failure.
    EXPECT_EQ(BugReporter::GetExceptionName(std::make_exception_ptr(42)), "int");
    EXPECT_EQ(BugReporter::GetExceptionName(nullptr), "");
}

}  // namespace
