// The watcher rule: defaults, copies, names, standard events, event codes and title patterns.
#include "engine/WindowWatcherTVX.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(WindowWatcherTVXTest, NewWatcherHasTheDefaults) {
    const WindowWatcherTVX watcher;
    EXPECT_TRUE(watcher.Enabled);
    EXPECT_TRUE(watcher.AllAppWindows);
    EXPECT_TRUE(watcher.ProcessAllApps);
    for (bool flag : {watcher.SkipWindowsWithTitles, watcher.OnlyAllowWindowsWithTitles,
                      watcher.ResizeWidth, watcher.ResizeHeight, watcher.MoveTop, watcher.MoveLeft,
                      watcher.MatchAppNameEnabled, watcher.MatchAppBundleIDEnabled})
        EXPECT_FALSE(flag);
    // -1 means that no id has been given yet. Generated ids start at 1, so the two cannot clash.
    EXPECT_EQ(watcher.UniqueID, -1);
    EXPECT_EQ(watcher.NewPosition->X, 0);
    EXPECT_EQ(watcher.NewPosition->Y, 0);
    EXPECT_EQ(watcher.NewSize->Width, 0);
    EXPECT_EQ(watcher.NewSize->Height, 0);
    EXPECT_TRUE(watcher.WindowTypes.empty());
    EXPECT_TRUE(watcher.DuringEvents.empty());
    EXPECT_TRUE(watcher.WindowTitlesAllowOnly.empty());
    EXPECT_TRUE(watcher.WindowTitlesSkipThese.empty());
    EXPECT_EQ(watcher.MatchApp->Name, "");
    EXPECT_EQ(watcher.MatchApp->BundleID, "");
    EXPECT_EQ(watcher.MatchApp->ProcessID, 0);
    EXPECT_EQ(watcher.Name, "");
    // The placeholder comes from GetDisplayName alone. Name itself stays empty, so the placeholder
    // does not end up in the stored form.
    EXPECT_EQ(watcher.GetDisplayName(), "Unnamed Watcher");
}

TEST(WindowWatcherTVXTest, OnlyAnEmptyNameShowsAsUnnamed) {
    WindowWatcherTVX watcher;
    // Names are not trimmed: a single space counts as a name and is shown as it is.
    watcher.Name = " ";
    EXPECT_EQ(watcher.GetDisplayName(), " ");
    watcher.Name = "Editor";
    EXPECT_EQ(watcher.GetDisplayName(), "Editor");
}

TEST(WindowWatcherTVXTest, CopyKeepsEveryFieldAndTheIdButSharesNothing) {
    // Runs once for a watcher without an id and once with a real one. The copy must keep either,
    // so a caller that adds a copy to the list has to give it a new id itself.
    for (int64_t id : {int64_t{-1}, int64_t{7}}) {
        WindowWatcherTVX source;
        source.UniqueID = id;
        source.Name = "Terminals";
        source.Enabled = false;
        source.AllAppWindows = false;
        source.ProcessAllApps = false;
        source.SkipWindowsWithTitles = true;
        source.OnlyAllowWindowsWithTitles = true;
        source.ResizeWidth = true;
        source.ResizeHeight = true;
        source.MoveTop = true;
        source.MoveLeft = true;
        source.MatchAppNameEnabled = true;
        source.MatchAppBundleIDEnabled = true;
        source.MatchApp->Name = "XTerm";
        source.MatchApp->BundleID = "xterm";
        source.MatchApp->ProcessID = 55;
        source.NewPosition->X = 3;
        source.NewPosition->Y = 4;
        source.NewSize->Width = 500;
        source.NewSize->Height = 300;
        source.DuringEvents = {7, 8};
        source.WindowTypes = {0, 1};
        source.WindowTitlesAllowOnly = {"a*"};
        source.WindowTitlesSkipThese = {"b", "c"};

        const WindowWatcherRef copy = source.DuplicateMe();
        EXPECT_EQ(copy->UniqueID, id);
        // The dictionary stands for the stored fields, which saves naming them one by one.
        // Comparing the counts first also catches a key that only the copy has.
        EXPECT_EQ(copy->GetDictionary()->Count(), source.GetDictionary()->Count());
        for (const fw::Variant& key : source.GetDictionary()->Keys()) {
            const fw::Variant expected = source.GetDictionary()->Value(key);
            const fw::Variant actual = copy->GetDictionary()->Value(key);
            // For the pattern arrays only the number of elements is compared.
            if (expected.IsArray())
                EXPECT_EQ(actual.ArrayValue()->Count(), expected.ArrayValue()->Count());
            else
                EXPECT_EQ(actual, expected) << key.StringValue();
        }
        // The process id is not part of the dictionary, so the loop above cannot cover it.
        EXPECT_EQ(copy->MatchApp->ProcessID, 55);
        // These compare pointers, not values. Position, size and application must be separate
        // objects in the copy, or moving one watcher's target would move the other's.
        EXPECT_NE(copy->NewPosition, source.NewPosition);
        EXPECT_NE(copy->NewSize, source.NewSize);
        EXPECT_NE(copy->MatchApp, source.MatchApp);

        // Changes go in both directions: first the copy is altered and the source checked, then
        // the source is altered and the copy checked.
        copy->WindowTitlesSkipThese.push_back("d");
        copy->NewPosition->X = 99;
        copy->MatchApp->Name = "Other";
        EXPECT_EQ(source.WindowTitlesSkipThese.size(), 2u);
        EXPECT_EQ(source.NewPosition->X, 3);
        EXPECT_EQ(source.MatchApp->Name, "XTerm");
        source.NewSize->Width = 1;
        source.DuringEvents.push_back(0);
        EXPECT_EQ(copy->NewSize->Width, 500);
        EXPECT_EQ(copy->DuringEvents, (std::vector<int64_t>{7, 8}));
    }
}

TEST(WindowWatcherTVXTest, StandardsAppendEachTime) {
    WindowWatcherTVX watcher;
    watcher.PopulateStandards();
    EXPECT_EQ(watcher.DuringEvents, (std::vector<int64_t>{0, 4, 6}));
    EXPECT_EQ(watcher.WindowTypes, (std::vector<int64_t>{0}));
    // The codes are appended without clearing or looking for duplicates, so a second call turns
    // {0, 4, 6} into {0, 4, 6, 0, 4, 6}. Calling it on a watcher that is already filled does not
    // reset it.
    watcher.PopulateStandards();
    EXPECT_EQ(watcher.DuringEvents, (std::vector<int64_t>{0, 4, 6, 0, 4, 6}));
    EXPECT_EQ(watcher.WindowTypes, (std::vector<int64_t>{0, 0}));
}

TEST(WindowWatcherTVXTest, EachNotificationNameGivesItsEventCode) {
    // Several names may share a code: both focus changes give 6. Letter case is ignored, but
    // otherwise the whole name must fit, so "AXWindowMoved" gives 7 while the same name with a
    // trailing space gives -1. Names without a code, the empty one included, also give -1.
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"AXApplicationActivated", 0},
        {"TVXAddedObserver", 0},
        {"AXApplicationHidden", 1},
        {"AXApplicationDeactivated", 2},
        {"AXApplicationShown", 3},
        {"AXWindowCreated", 4},
        {"AXWindowDeminiaturized", 5},
        {"AXFocusedWindowChanged", 6},
        {"AXMainWindowChanged", 6},
        {"AXWindowMoved", 7},
        {"axwindowmoved", 7},
        {"AXWINDOWRESIZED", 8},
        {"AXWindowResized", 8},
        {"AXWindowMiniaturized", -1},
        {"AXMoved", -1},
        {"AXResized", -1},
        {"AXSheetCreated", -1},
        {"AXCreated", -1},
        {"", -1},
        {"AXWindowMoved ", -1},
    };
    // The quotes in the failure message make an empty name or a trailing space visible.
    for (const auto& [name, code] : cases)
        EXPECT_EQ(WindowWatcherTVX::Notification2EventType(name), code) << '"' << name << '"';
}

// A row for the pattern tables below: the title, the pattern as a user would enter it, and whether
// TitleHasMatch must accept the pair.
struct PatternCase {
    const char* title;
    const char* pattern;
    bool matches;
};

TEST(WindowWatcherTVXTest, TitlePatterns) {
    // A pattern is a regular expression in which "*" stands for any run of text and the dot and
    // backslash mean themselves. It is tied to both ends of the title, but "|" splits it outside
    // those ties: "Mail|Notes" means starts with Mail or ends with Notes, so "My Notes" fits and
    // "My Mail" does not. Parentheses group, so "Inbox (3)" fits "Inbox 3". An empty title fits
    // only an empty pattern, not even "*".
    const std::vector<PatternCase> cases = {
        {"", "", true},
        {"Mail", "", false},
        {"", "*", false},
        {"", "Mail", false},
        {"Inbox - Mail", "inbox*", true},
        {"INBOX", "inbox*", true},
        {"Inbox", "inbox*", true},
        {"My Inbox", "inbox*", false},
        {"Your Inbox today", "*inbox*", true},
        {"Inbox", "*inbox*", true},
        {"Inbox", "inbox", true},
        {"Inbox today", "inbox", false},
        {"My Inbox", "inbox", false},
        {"notes.txt", "notes.txt", true},
        {"notesXtxt", "notes.txt", false},
        {"C:\\temp", "C:\\temp", true},
        {"C:/temp", "C:\\temp", false},
        {"Inbox 3", "Inbox (3)", true},
        {"Inbox (3)", "Inbox (3)", false},
        {"Colour", "Colou?r", true},
        {"Color", "Colou?r", true},
        {"Mail and more", "Mail|Notes", true},
        {"My Notes", "Mail|Notes", true},
        {"My Mail", "Mail|Notes", false},
        {"first line\nsecond line", "*", true},
        {"first line\nsecond line", "first*line", true},
        {"Ärger", "ärger", true},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(WindowWatcherTVX::TitleHasMatch(c.title, c.pattern), c.matches)
            << "title \"" << c.title << "\" pattern \"" << c.pattern << '"';
}

TEST(WindowWatcherTVXTest, PatternThatDoesNotCompileIsNoMatch) {
    // A broken expression must answer false and not throw. The last pattern equals the title
    // letter for letter and still fails, because there is no fallback to plain text comparison.
    for (const char* pattern : {"(", "[abc", "+x", "a{2", "Inbox (3"})
        EXPECT_FALSE(WindowWatcherTVX::TitleHasMatch("Inbox (3", pattern)) << pattern;
}

// A title another application chooses must not hold the main thread.
TEST(WindowWatcherTVXTest, LongTitleAgainstBacktrackingPatternReturnsQuickly) {
    // The title has no "b" or "c", so both patterns must fail. Failure is the costly case for a
    // backtracking search, which tries the ways to share out the letters between the stars before
    // it gives up.
    const std::string title(100000, 'a');
    // The steady clock cannot be set back or forward, so a change of the system time does not
    // upset the limit.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WindowWatcherTVX::TitleHasMatch(title, "*a*b*c*"));
    EXPECT_FALSE(WindowWatcherTVX::TitleHasMatch(title, "(a*)*b"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The search runs as an automaton over the title; these are the expression's meanings that a
// change of search road could lose.
TEST(WindowWatcherTVXTest, TitlePatternsKeepTheExpressionMeaning) {
    // In the row that ends in a "#" comment, "xyz and more" fits although text follows "xyz": the
    // comment also swallows the closing tie to the end of the title. In the last row the Kelvin
    // sign equals a plain K once case is ignored, which needs Unicode case rules.
    const std::vector<PatternCase> cases = {
        {"Inbox\n", "inbox", true},  // "$" also before a line break that ends the title
        {"Inbox\n\n", "inbox", false},
        {"Mail Notes", "Mail|Notes", true},
        {"x Notes y", "Mail|Notes", false},
        {"Report 2026", "Report [0-9]{4}", true},
        {"Report 226", "Report [0-9]{4}", false},
        {"aaa", "a++a", false},  // possessive: nothing is given back
        {"aab", "a++b", true},
        {"abab", "(?<x>ab)(?P=x)", true},  // a back-reference
        {"abac", "(?<x>ab)(?P=x)", false},
        {"Inbox", "(?=in)*", true},  // a look-ahead
        {"Outbox", "(?=in)*", false},
        {"xyz and more", "(?x) x y z # the rest is a comment", true},
        {"xy", "(?x) x y z # the rest is a comment", false},
        {"KELVIN", "\u212Aelvin", true},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(WindowWatcherTVX::TitleHasMatch(c.title, c.pattern), c.matches)
            << "title \"" << c.title << "\" pattern \"" << c.pattern << '"';
}

// A megabyte title against patterns with several "*": linear in the title, where backtracking
// would take hours or give up (and miss the second alternative); a pattern that only
// backtracks is cut short and is no match.
TEST(WindowWatcherTVXTest, MegabyteTitleIsMatchedInLinearTime) {
    // 1 << 20 is 1,048,576 letters, all "a", so each pattern in the loop fails for want of a "b",
    // a "c" or an "x".
    std::string title(1 << 20, 'a');
    const auto start = std::chrono::steady_clock::now();
    for (const char* pattern :
         {"*a*a*a*a*b*", "*a*b*c*", "x|a*a*a*a*b", "(a*)*b", "(?<x>a*)*(?P=x)b"})
        EXPECT_FALSE(WindowWatcherTVX::TitleHasMatch(title, pattern)) << pattern;
    // With "b" as the last letter the same long title must now match. This shows that a false
    // answer for such patterns comes from a finished search and not from giving up on the length.
    title.back() = 'b';
    EXPECT_TRUE(WindowWatcherTVX::TitleHasMatch(title, "*a*a*a*a*b"));
    // The first alternative fails at once, so the match depends on the second one being searched
    // to the end of the title.
    EXPECT_TRUE(WindowWatcherTVX::TitleHasMatch(title, "x|a*a*a*a*b"));
    EXPECT_TRUE(WindowWatcherTVX::TitleHasMatch(title, "*a*a*a*c|*b"));
    // One limit covers all eight searches. It is wide enough for a slow machine and still far
    // below what exponential backtracking would need.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
