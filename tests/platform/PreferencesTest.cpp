/*
 * Tests the preferences store through real plist files in a temporary home. The fixture gives each
 * test that home, a store with nothing in memory and a reporter that collects problems; its short
 * helpers read, set and synchronize one test domain. The usual path is to set values, synchronize,
 * drop the memory with ResetForTesting and read again, so that the result must come from disk. The
 * store, the injected failures and the reporter are shared by the whole process, whichever
 * Preferences object is used, so they have to be cleared between tests.
 */
#include "platform/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <random>
#include <thread>
#include <utility>

#include "fw/PlistXml.h"
#include "fw/System.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using fw::PlistValue;
using fw::PlistValueRef;
using platform::Preferences;

constexpr const char* kDomain = "com.example.prefs-test";
constexpr const char* kUser = Preferences::kCurrentUser;
constexpr const char* kHost = Preferences::kAnyHost;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::ResetForTesting();
        Preferences::SetProblemReporter(
            [this](const Preferences::Problem& problem) { problems_.push_back(problem); });
    }
    void TearDown() override {
        // The reporter holds a pointer to this fixture. Left in place, it would outlive problems_,
        // which it writes to.
        Preferences::SetProblemReporter(nullptr);
        // The injected failures are static too and would carry over into the next test.
        Preferences::SetWriteFailureForTesting(false);
        Preferences::SetReadFailureForTesting(0);
        Preferences::ResetForTesting();
    }

    // Worked out anew at each call, so it follows a test that changes XDG_CONFIG_HOME.
    fs::path File() const { return Preferences::DomainFile(kDomain); }
    PlistValueRef Get(const std::string& key, const std::string& domain = kDomain) {
        return prefs_.CopyValue(key, domain, kUser, kHost);
    }
    // A null value removes the key. The change stays in memory until Sync writes it.
    void Set(const std::string& key, const PlistValueRef& value) {
        prefs_.SetValue(key, value, kDomain, kUser, kHost);
    }
    // True when nothing is left to save, also when nothing was pending to begin with; false when a
    // save failed or was refused.
    bool Sync(const std::string& domain = kDomain) {
        return prefs_.Synchronize(domain, kUser, kHost);
    }

    // The names in the preferences folder other than the domain files: temporary files left over.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> names;
        // The iterator throws if the folder does not exist, so a test must have written something
        // there first.
        for (const auto& entry : fs::directory_iterator(Preferences::PreferencesFolder()))
            if (entry.path().extension() != ".plist" || entry.path().filename().string()[0] == '.')
                names.push_back(entry.path().filename().string());
        return names;
    }

    // The mask drops the file type that st_mode also holds: a regular file with st_mode 0100600
    // comes back as 0600.
    static mode_t Mode(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    // Declared first, so the temporary home is in place before prefs_ is built and goes away after
    // it.
    testsupport::TempHome home_;
    Preferences prefs_;
    std::vector<Preferences::Problem> problems_;
};

PlistValueRef Dict(std::initializer_list<std::pair<std::string, PlistValueRef>> entries) {
    auto dictionary = PlistValue::NewDictionary();
    for (const auto& [key, value] : entries) dictionary->Add(key, value);
    return dictionary;
}

// Readings that fail the comparison, rather than crash, when the value is missing.
std::string StrOf(const PlistValueRef& value) {
    return value ? value->Str() : "(none)";
}
int64_t IntOf(const PlistValueRef& value) {
    return value ? value->IntegerValue() : -999;
}
// -1 keeps a missing list apart from an empty one, which counts 0.
int64_t CountOf(const PlistValueRef& value) {
    return value ? value->Count() : -1;
}

// The body goes in as it is, so a test can pass unbalanced tags or a root that is not a
// dictionary.
std::string PlistFile(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>\n";
}

TEST_F(PreferencesTest, FilesLiveInTheConfigFolder) {
    EXPECT_EQ(Preferences::PreferencesFolder(), home_.ConfigHome() / "Orvanel");
    EXPECT_EQ(File(), home_.ConfigHome() / "Orvanel" / "com.example.prefs-test.plist");
    // These names mean the same global domain, so each has to lead to the one file.
    for (const std::string global : {Preferences::kAnyApplication, Preferences::kGlobalDomain, ""})
        EXPECT_EQ(Preferences::DomainFile(global),
                  home_.ConfigHome() / "Orvanel" / "NSGlobalDomain.plist");
    {
        testsupport::ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(Preferences::PreferencesFolder(), home_.Path() / ".config" / "Orvanel");
    }
    {
        // The XDG base directory specification has relative paths ignored, so this must give the
        // same folder as no value at all.
        testsupport::ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(Preferences::PreferencesFolder(), home_.Path() / ".config" / "Orvanel");
    }
    // A domain becomes part of a file name. One that would lead out of the folder, or into a
    // subfolder, is refused with an exception.
    for (const std::string bad : {"..", ".", "../escape", "a/b"})
        EXPECT_THROW(Preferences::DomainFile(bad), std::invalid_argument) << bad;
}

TEST_F(PreferencesTest, EveryKindRoundTripsThroughTheFile) {
    // 300 bytes run through every byte value and start over: index 255 holds 255, index 256 holds
    // 0 and the last one, 299, holds 43.
    auto data = std::vector<uint8_t>(300);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    auto watchers = PlistValue::NewArray();
    watchers->Append(Dict({{"Name", PlistValue::NewString("Mail")},
                           {"Titles", PlistValue::NewArray()},
                           {"Frame", Dict({{"x", PlistValue::NewInteger(-40)}})}}));
    watchers->Append(PlistValue::NewDictionary());
    // The text holds characters that XML needs escaped, and a CR LF, which an XML reader turns
    // into a single LF unless the CR is written as a character reference. The integers are the
    // ends of the 64-bit range, where a detour through double would change the largest.
    const std::pair<std::string, PlistValueRef> values[] = {
        {"Text", PlistValue::NewString("Grüße, 日本 <&> \r\n  ")},
        {"Big", PlistValue::NewInteger(std::numeric_limits<int64_t>::max())},
        {"Small", PlistValue::NewInteger(std::numeric_limits<int64_t>::min())},
        {"Real", PlistValue::NewDouble(3061152000.123456789)},
        {"Yes", PlistValue::NewBoolean(true)},
        {"No", PlistValue::NewBoolean(false)},
        {"Date", PlistValue::NewDate(700000000)},
        {"Data", PlistValue::NewData(data)},
        {"WatchersArray", watchers},
        {"EmptyArray", PlistValue::NewArray()},
        {"EmptyDict", PlistValue::NewDictionary()},
        {"Ключ", PlistValue::NewString("")},
    };
    for (const auto& [key, value] : values) Set(key, value);
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Mode(Preferences::PreferencesFolder()), 0700u);
    EXPECT_EQ(Mode(File()), 0600u);

    // With the memory dropped, each value below has to be parsed from the file.
    Preferences::ResetForTesting();
    for (const auto& [key, value] : values) {
        const PlistValueRef read = Get(key);
        ASSERT_TRUE(read) << key;
        EXPECT_TRUE(read->Equals(*value)) << key;
    }
    EXPECT_FALSE(Get("Missing"));
}

// Both appends must land in copies. Were the caller's list stored itself, the first would make the
// count 1; were the stored list handed out, the second would add one more.
TEST_F(PreferencesTest, CacheHandsOutAndTakesInCopies) {
    auto list = PlistValue::NewArray();
    Set("List", list);
    list->Append(PlistValue::NewString("changed after set"));
    Get("List")->Append(PlistValue::NewString("changed after copy"));
    EXPECT_EQ(CountOf(Get("List")), 0);
}

TEST_F(PreferencesTest, SettingNoneAndSetMultipleRemoveKeys) {
    Set("a", PlistValue::NewInteger(1));
    Set("b", PlistValue::NewInteger(2));
    Set("c", PlistValue::NewInteger(3));
    // Key a goes by a null value and b by the removal list, c stays and d comes from the
    // dictionary. Removing a key that was not there is no error.
    Set("a", nullptr);
    prefs_.SetMultiple(Dict({{"d", PlistValue::NewInteger(4)}}), {"b", "absent"}, kDomain, kUser,
                       kHost);
    ASSERT_TRUE(Sync());
    Preferences::ResetForTesting();
    EXPECT_FALSE(Get("a"));
    EXPECT_FALSE(Get("b"));
    EXPECT_EQ(IntOf(Get("c")), 3);
    EXPECT_EQ(IntOf(Get("d")), 4);
}

// Synchronizing with nothing pending succeeds without creating a file, and having no file is
// neither a fault nor worth a log line.
TEST_F(PreferencesTest, AMissingFileIsAnEmptyDomainWithoutNoise) {
    fw::System::LogCapture log;
    EXPECT_FALSE(Get("Key"));
    EXPECT_TRUE(Sync());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferencesTest, BadFilesReadEmptyLogOnceAndAreReplacedByTheNextWrite) {
    // The truncated file ends after 70 bytes: 39 of XML header with its newline, 21 of plist tag,
    // then the dict tag and an unclosed start of the key tag. The garbage needs an explicit length
    // because its first byte is zero, which would end a C string at once.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated", PlistFile("<dict><key>Key</key><string>value</string></dict>").substr(0, 70)},
        {"not XML", "Key = value\n"},
        {"root array", PlistFile("<array><string>Key</string></array>")},
        {"garbage", std::string("\x00\xff\xfe\x89PNG\x1a\x00garbage", 14)},
        {"bad value", PlistFile("<dict><key>Key</key><integer>x</integer></dict>")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Each case is a run of its own: the store forgets the previous bad content, so the log
        // line and the report are due again.
        Preferences::ResetForTesting();
        testsupport::WriteFile(File(), bytes);
        fw::System::LogCapture log;
        EXPECT_FALSE(Get("Key"));
        EXPECT_FALSE(Get("Key"));
        // Nothing is pending, so this succeeds without touching the bad file.
        EXPECT_TRUE(Sync());
        EXPECT_FALSE(Get("Key"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(File().string()), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(testsupport::ReadFile(File()), bytes);
        // Kept beside itself before anything may replace it, and the user is told where.
        fs::path kept = File();
        kept += ".unreadable";
        EXPECT_EQ(testsupport::ReadFile(kept), bytes);
        ASSERT_EQ(problems_.size(), 1u);
        EXPECT_EQ(problems_[0].kind, Preferences::Problem::Kind::Corrupt);
        EXPECT_EQ(problems_[0].keptCopy, kept);
        EXPECT_TRUE(problems_[0].atStart);

        // The first real change does replace the bad file, and the result holds the new key and
        // nothing else.
        Set("New", PlistValue::NewBoolean(true));
        ASSERT_TRUE(Sync());
        const PlistValueRef written = fw::PlistXml::Read(testsupport::ReadFile(File()));
        ASSERT_TRUE(written);
        EXPECT_TRUE(written->Equals(*Dict({{"New", PlistValue::NewBoolean(true)}})));
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{kept.filename().string()});
        EXPECT_EQ(log.Lines().size(), 1u);
        // Left in place, this copy would push the next case's copy to the name ending in -2.
        fs::remove(kept);
        problems_.clear();
    }
}

// The name without a number is taken beforehand, so numbering goes on with 2. The copy is made by
// the read that meets the broken content; no save is needed.
TEST_F(PreferencesTest, EachBrokenFileGetsACopyOfItsOwnWithTheNextFreeNumber) {
    fs::path first = File();
    first += ".unreadable";
    testsupport::WriteFile(first, "an older copy");
    testsupport::WriteFile(File(), "broken once");
    Get("Key");
    testsupport::WriteFile(File(), "broken twice, differently");
    Get("Key");
    fs::path second = File(), third = File();
    second += ".unreadable-2";
    third += ".unreadable-3";
    EXPECT_EQ(testsupport::ReadFile(first), "an older copy");
    EXPECT_EQ(testsupport::ReadFile(second), "broken once");
    EXPECT_EQ(testsupport::ReadFile(third), "broken twice, differently");
    ASSERT_EQ(problems_.size(), 2u);
    EXPECT_EQ(problems_[1].keptCopy, third);
}

TEST_F(PreferencesTest, AFileBrokenWhileRunningIsKeptAsideAndTheSettingsHeldAreSaved) {
    testsupport::WriteFile(
        File(), PlistFile("<dict><key>Proxy</key><string>on</string><key>Key</key><string>old"
                          "</string></dict>"));
    EXPECT_EQ(StrOf(Get("Proxy")), "on");
    // The opening tag around the Proxy value is misspelled and the dictionary is not closed.
    const std::string broken =
        PlistFile("<dict><key>Proxy</key><strin>on</string><key>Key</key><string>old</string>");
    testsupport::WriteFile(File(), broken);
    EXPECT_EQ(StrOf(Get("Proxy")), "on") << "what was read stays in memory";
    Set("Key", PlistValue::NewString("new"));
    // The broken file offers nothing to merge with, so the save starts from memory: Proxy is
    // written back along with the changed Key.
    ASSERT_TRUE(Sync());

    fs::path kept = File();
    kept += ".unreadable";
    EXPECT_EQ(testsupport::ReadFile(kept), broken);
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_EQ(problems_[0].kind, Preferences::Problem::Kind::Corrupt);
    // This run had already read the file well, and so holds settings that it can save.
    EXPECT_FALSE(problems_[0].atStart);
    Preferences::ResetForTesting();
    EXPECT_EQ(StrOf(Get("Proxy")), "on");
    EXPECT_EQ(StrOf(Get("Key")), "new");
}

// The tests run as root, who may open any file, so the refusal is injected.
TEST_F(PreferencesTest, AFileThatCannotBeReadAtTheStartIsNeverReplacedInThatRun) {
    const std::string bytes = PlistFile("<dict><key>Key</key><string>theirs</string></dict>");
    testsupport::WriteFile(File(), bytes);
    Preferences::SetReadFailureForTesting(EACCES);
    // The reporter may read the settings: it is called outside the store's lock.
    Preferences::SetProblemReporter([this](const Preferences::Problem& problem) {
        // The nested read must neither wait for the store's lock nor report the same file again,
        // or problems_ would hold more than the one entry checked below.
        problems_.push_back(problem);
        Get("Key");
    });

    EXPECT_FALSE(Get("Key")) << "the run uses the defaults";
    Set("Key", PlistValue::NewString("mine"));
    // Refused although no write failure is injected: this run does not know what the file holds,
    // and a save would replace it blindly.
    EXPECT_FALSE(Sync());
    EXPECT_FALSE(Preferences::SynchronizeStandardUserDefaults());
    EXPECT_EQ(StrOf(Get("Key")), "mine") << "the change lives on in memory";
    // Being readable again does not lift the refusal. The next test has the other case, a run that
    // had read the file before the trouble began.
    Preferences::SetReadFailureForTesting(0);
    EXPECT_FALSE(Sync()) << "still the run that could not read it";

    EXPECT_EQ(testsupport::ReadFile(File()), bytes);
    EXPECT_TRUE(StrayFiles().empty());
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_EQ(problems_[0].kind, Preferences::Problem::Kind::Unreadable);
    EXPECT_EQ(problems_[0].file, File());
    // The reason is the system's text for the injected error number, here EACCES.
    EXPECT_EQ(problems_[0].reason, "Permission denied");
}

TEST_F(PreferencesTest, AFileThatTurnsUnreadableIsLeftAloneUntilItCanBeReadAgain) {
    testsupport::WriteFile(File(), PlistFile("<dict><key>Key</key><string>old</string></dict>"));
    EXPECT_EQ(StrOf(Get("Key")), "old");
    // Added is a key this run has not seen, so it shows whether the later save merges or
    // overwrites.
    const std::string theirs = PlistFile(
        "<dict><key>Key</key><string>old</string><key>Added</key><string>by hand</string></dict>");
    testsupport::WriteFile(File(), theirs);
    Preferences::SetReadFailureForTesting(EIO);

    Set("Key", PlistValue::NewString("new"));
    // Writing now would lose what changed in the file unseen. The save is put off and the change
    // stays pending.
    EXPECT_FALSE(Sync());
    EXPECT_EQ(testsupport::ReadFile(File()), theirs);
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_EQ(problems_[0].reason, "Input/output error");

    // Readable again: the save lays its own change over what the file holds now.
    Preferences::SetReadFailureForTesting(0);
    EXPECT_TRUE(Sync());
    Preferences::ResetForTesting();
    EXPECT_EQ(StrOf(Get("Key")), "new");
    EXPECT_EQ(StrOf(Get("Added")), "by hand");
}

TEST_F(PreferencesTest, EachKindOfFailedSaveIsReportedOnce) {
    Set("Key", PlistValue::NewString("stored"));
    ASSERT_TRUE(Sync());
    Preferences::SetWriteFailureForTesting(true);
    // Three failed saves with the same cause make one report. The two further down, with another
    // cause, make the second.
    for (const char* value : {"one", "two", "three"}) {
        Set("Key", PlistValue::NewString(value));
        EXPECT_FALSE(Sync());
    }
    Preferences::SetWriteFailureForTesting(false);
    // A file where the settings folder belongs is another kind of failure.
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", (home_.Path() / "blocked").string());
    // The file takes the very path that the settings folder needs, so no domain file can be
    // created beneath it.
    testsupport::WriteFile(home_.Path() / "blocked" / "Orvanel", "a file, not a folder");
    Preferences::ResetForTesting();
    Set("Key", PlistValue::NewString("elsewhere"));
    EXPECT_FALSE(Sync());
    EXPECT_FALSE(Sync());

    ASSERT_EQ(problems_.size(), 2u);
    EXPECT_EQ(problems_[0].kind, Preferences::Problem::Kind::WriteFailed);
    EXPECT_EQ(problems_[0].reason, "No space left on device");
    EXPECT_EQ(problems_[1].kind, Preferences::Problem::Kind::WriteFailed);
    EXPECT_EQ(problems_[1].reason, "Not a directory");
}

TEST_F(PreferencesTest, OnlyTheTemporaryFilesOfInterruptedSavesAreRemoved) {
    fs::create_directories(Preferences::PreferencesFolder());
    const fs::path folder = Preferences::PreferencesFolder();
    // A temporary file's name is a dot, the domain file's name, another dot and six letters or
    // digits. The first two names below fit. Of the others, short has five characters, toolong1
    // has eight and ab-cd! has punctuation; Folder has six letters but is a directory.
    const std::string own = ".com.example.prefs-test.plist.";
    for (const std::string& name :
         {own + "a1B2c3", own + "ZZZZZZ", own + "short", own + "toolong1", own + "ab-cd!",
          std::string("com.example.prefs-test.plist.unreadable"),
          std::string(".other.plist.a1B2c3"), std::string("notes.txt")})
        testsupport::WriteFile(folder / name, "x");
    fs::create_directory(folder / (own + "Folder"));

    EXPECT_EQ(Preferences::RemoveInterruptedSaves(kDomain), 2);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // Directory order is arbitrary. Sorted by bytes, names with a leading dot come first, and F
    // comes before a.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{own + "Folder", own + "ab-cd!", own + "short",
                                        own + "toolong1", ".other.plist.a1B2c3",
                                        "com.example.prefs-test.plist.unreadable", "notes.txt"}));
}

// A process killed at any moment of its saves leaves the old file or the new one, whole; the
// next start clears away what the interrupted saves left.
TEST_F(PreferencesTest, KillsDuringSavesLeaveACompleteFileAndTheNextStartClearsTheRest) {
    // Which version of the file is there: every save renames a new file over it.
    const auto version = [this] {
        struct stat info {};
        // Without a file the version is the pair 0, 0, so the very first save counts as a change
        // too.
        if (stat(File().c_str(), &info) != 0) return std::pair<ino_t, int64_t>{0, 0};
        // The inode number alone is not enough: once a rename has freed the old file, its number
        // may go to a later one. The change time tells the two apart.
        return std::pair<ino_t, int64_t>{info.st_ino,
                                         info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec};
    };
    // The fixed seed gives the same series of delays in every run of the test.
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        const auto before = version();
        const pid_t child = fork();
        // A failed fork must stop the test here: with child at -1, the kill below would go to
        // every process this user may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            Preferences prefs;
            // The loop has no end, so the child cannot run on into the test framework's code; the
            // kill is what stops it.
            for (int64_t n = 0;; ++n) {
                auto list = PlistValue::NewArray();
                // The list items and Count carry the same n and are both set before the save, so
                // in a file from one whole save the last item equals Count. The 4000 items also
                // stretch the write, which gives the kill more to hit.
                for (int i = 0; i < 4000; ++i) list->Append(PlistValue::NewInteger(n));
                prefs.SetValue("List", list, kDomain, kUser, kHost);
                prefs.SetValue("Count", PlistValue::NewInteger(n), kDomain, kUser, kHost);
                prefs.Synchronize(kDomain, kUser, kHost);
            }
        }
        // The kill lands somewhere in the saves after the first one, however slow the machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (version() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A further 0 to 59 milliseconds spreads the kills over different stages of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
        // SIGKILL cannot be caught, so the child cleans nothing up and may leave a half-written
        // temporary file.
        ASSERT_EQ(kill(child, SIGKILL), 0);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);

        ASSERT_NE(version(), before) << "round " << round << ": no save finished in a minute";
        // Parsed directly rather than through prefs_, which would present a broken file as an
        // empty domain.
        const PlistValueRef root = fw::PlistXml::Read(testsupport::ReadFile(File()));
        ASSERT_TRUE(root) << "round " << round;
        const PlistValueRef list = root->Lookup("List");
        ASSERT_TRUE(list);
        ASSERT_EQ(list->Count(), 4000);
        EXPECT_EQ(list->Item(3999)->IntegerValue(), IntOf(root->Lookup("Count")));
    }
    // Does the cleanup of the next start, once for the leftovers of all twelve rounds.
    Preferences::RemoveInterruptedSaves(kDomain);
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(PreferencesTest, EachNewBadContentIsLoggedOnce) {
    testsupport::WriteFile(File(), "first bad content");
    fw::System::LogCapture log;
    Get("Key");
    // Different content is logged anew, while the third read finds the file unchanged and adds
    // nothing: three reads, two lines.
    testsupport::WriteFile(File(), "second bad content, longer");
    Get("Key");
    Get("Key");
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(PreferencesTest, WriteKeepsPermissionBitsAndLeavesNoTemporaryFile) {
    testsupport::WriteFile(File(), PlistFile("<dict/>"));
    // 0640 differs from the 0600 of a new file. Since a save renames a new file over the old one,
    // the bits survive only if they are carried over.
    ASSERT_EQ(chmod(File().c_str(), 0640), 0);
    Set("Key", PlistValue::NewString("value"));
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Mode(File()), 0640u);
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(PreferencesTest, FailedWriteKeepsTheOldFileAndThePendingChange) {
    Set("Key", PlistValue::NewString("old"));
    ASSERT_TRUE(Sync());
    const std::string before = testsupport::ReadFile(File());

    Preferences::SetWriteFailureForTesting(true);
    Set("Key", PlistValue::NewString("new"));
    EXPECT_FALSE(Sync());
    // The old content is still there byte for byte, and the failed save has also removed its
    // temporary file.
    EXPECT_EQ(testsupport::ReadFile(File()), before);
    EXPECT_TRUE(StrayFiles().empty());
    EXPECT_EQ(StrOf(Get("Key")), "new");

    Preferences::SetWriteFailureForTesting(false);
    // No new Set comes before this: the change from the failed save is still pending and goes out
    // now.
    EXPECT_TRUE(Sync());
    Preferences::ResetForTesting();
    EXPECT_EQ(StrOf(Get("Key")), "new");
}

TEST_F(PreferencesTest, ChangesByAnotherProcessAreSeenByTheNextRead) {
    Set("Key", PlistValue::NewString("mine"));
    ASSERT_TRUE(Sync());
    EXPECT_EQ(StrOf(Get("Key")), "mine");

    // Rewritten in place (same inode and size) and then renamed over (new inode).
    const fs::path other = home_.Path() / "other.plist";
    std::string rewritten = testsupport::ReadFile(File());
    testsupport::WriteFile(other, rewritten.replace(rewritten.find("mine"), 4, "your"));
    // The redirection refills the existing file, and both words have four letters, so inode and
    // size stay the same and the time stamps have to give the change away.
    ASSERT_EQ(std::system(("cat '" + other.string() + "' > '" + File().string() + "'").c_str()), 0);
    EXPECT_EQ(StrOf(Get("Key")), "your");

    testsupport::WriteFile(other, PlistFile("<dict><key>Key</key><string>moved</string></dict>"));
    ASSERT_EQ(std::system(("mv '" + other.string() + "' '" + File().string() + "'").c_str()), 0);
    EXPECT_EQ(StrOf(Get("Key")), "moved");
}

TEST_F(PreferencesTest, PendingChangesWinOverAnotherProcessesFile) {
    Set("Key", PlistValue::NewString("pending"));
    // The file appears after the change was made in memory. Reading it must not push out the
    // pending value, neither for Get nor for the save.
    testsupport::WriteFile(File(), PlistFile("<dict><key>Key</key><string>theirs</string></dict>"));
    EXPECT_EQ(StrOf(Get("Key")), "pending");
    ASSERT_TRUE(Sync());
    Preferences::ResetForTesting();
    EXPECT_EQ(StrOf(Get("Key")), "pending");
}

TEST_F(PreferencesTest, TheGlobalDomainIsReadOnly) {
    const fs::path global = Preferences::DomainFile(Preferences::kGlobalDomain);
    const std::string content =
        PlistFile("<dict><key>AppleLocale</key><string>de_DE</string></dict>");
    testsupport::WriteFile(global, content);
    for (const std::string domain :
         {Preferences::kAnyApplication, Preferences::kGlobalDomain, ""}) {
        EXPECT_EQ(StrOf(Get("AppleLocale", domain)), "de_DE") << domain;
        // Both calls must have no effect: the value is neither changed nor removed. With a null
        // dictionary, SetMultiple has just keys to remove.
        prefs_.SetValue("AppleLocale", PlistValue::NewString("en_US"), domain, kUser, kHost);
        prefs_.SetMultiple(nullptr, {"AppleLocale"}, domain, kUser, kHost);
        EXPECT_EQ(StrOf(Get("AppleLocale", domain)), "de_DE") << domain;
        // The first Sync reports the refused change and forgets it, so the second has nothing left
        // to save and succeeds.
        EXPECT_FALSE(Sync(domain)) << domain;
        EXPECT_TRUE(Sync(domain)) << domain;
    }
    EXPECT_TRUE(Preferences::SynchronizeStandardUserDefaults());
    EXPECT_EQ(testsupport::ReadFile(global), content);
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(PreferencesTest, KeyboardUIModeIsFullKeyboardAccessUnlessTheGlobalFileSays) {
    // The 3 is built in for the global domain. The test domain neither has the key nor falls back
    // to the global one, and asking creates no file.
    EXPECT_EQ(IntOf(Get("AppleKeyboardUIMode", Preferences::kAnyApplication)), 3);
    EXPECT_FALSE(Get("AppleKeyboardUIMode", kDomain));
    EXPECT_FALSE(fs::exists(Preferences::DomainFile(Preferences::kGlobalDomain)));

    // A 0 in the file is a real value, not an absent one, so it overrides the built-in 3.
    testsupport::WriteFile(
        Preferences::DomainFile(Preferences::kGlobalDomain),
        PlistFile("<dict><key>AppleKeyboardUIMode</key><integer>0</integer></dict>"));
    EXPECT_EQ(IntOf(Get("AppleKeyboardUIMode", Preferences::kGlobalDomain)), 0);
}

TEST_F(PreferencesTest, SynchronizeStandardUserDefaultsRetriesEveryPendingDomain) {
    const std::string second = "com.example.second";
    Preferences::SetWriteFailureForTesting(true);
    Set("Key", PlistValue::NewInteger(1));
    prefs_.SetValue("Key", PlistValue::NewInteger(2), second, kUser, kHost);
    // This tries the first domain by name; the second is still waiting.
    // SynchronizeStandardUserDefaults has to cover both.
    EXPECT_FALSE(Sync());
    EXPECT_FALSE(Preferences::SynchronizeStandardUserDefaults());

    Preferences::SetWriteFailureForTesting(false);
    EXPECT_TRUE(Preferences::SynchronizeStandardUserDefaults());
    Preferences::ResetForTesting();
    EXPECT_EQ(IntOf(Get("Key")), 1);
    EXPECT_EQ(IntOf(Get("Key", second)), 2);
    EXPECT_TRUE(Preferences::SynchronizeStandardUserDefaults());
}

TEST_F(PreferencesTest, AWorkerThreadMayReadWhileTheMainThreadWrites) {
    std::atomic<bool> readerDone{false};
    std::atomic<int> tornReads{0};
    std::thread reader([&] {
        // An object of its own, yet it sees what the main thread sets through prefs_, since both
        // work on one store.
        Preferences prefs;
        for (int read = 0; read < 2000; ++read) {
            const PlistValueRef list = prefs.CopyValue("List", kDomain, kUser, kHost);
            const int64_t count = list ? list->Count() : 0;
            // Each list counts 1, 2 and so on up to its length, so its last item equals its count.
            // A list caught halfway through a change would break that.
            if (count > 0 && list->Item(count - 1)->IntegerValue() != count) ++tornReads;
        }
        readerDone = true;
    });
    int64_t writes = 0;
    for (; !readerDone; ++writes) {
        auto list = PlistValue::NewArray();
        // Lengths run from 1 to 50 and start again: write 49 makes 50 items, write 50 makes one.
        for (int64_t item = 1; item <= writes % 50 + 1; ++item)
            list->Append(PlistValue::NewInteger(item));
        Set("List", list);
        // Every twentieth write also goes to disk, so the reads meet saves as well as changes in
        // memory.
        if (writes % 20 == 0) {
            EXPECT_TRUE(Sync());
        }
    }
    reader.join();
    EXPECT_EQ(tornReads.load(), 0);
    // The counter has moved past the last Set, which was number writes - 1. After 101 writes that
    // is number 100, whose list has 100 % 50 + 1 = 1 item.
    EXPECT_EQ(CountOf(Get("List")), (writes - 1) % 50 + 1);
}

}  // namespace
