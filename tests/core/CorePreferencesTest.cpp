// The preferences store: defaults, typed getters, write-through setters, Load and Save.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/CorePreferences.h"
#include "core/ShellHooks.h"
#include "engine/LocalPreferences.h"
#include "fw/PlistXml.h"
#include "platform/prefs/Preferences.h"
#include "support/TestEnv.h"

namespace {

using testsupport::ReadFile;

// A watcher list that records what the store's hooks ask of it.
class FakeWatcherList : public LocalPreferences::WatcherList {
public:
    // Counts as well as appends, because entries restored from disk also lengthen the list; its
    // size alone would not tell whether a sample was made.
    void AppendSampleWatcher() override {
        auto sample = fw::Dictionary::Make();
        sample->SetValue("Name", "Sample");
        watchers.push_back(sample);
        ++samplesMade;
    }
    // Keeps entries in the order of the calls, which lets a test compare the restored order with
    // the saved one.
    void AppendFromDictionary(const fw::DictionaryRef& dictionary) override {
        watchers.push_back(dictionary);
    }
    std::vector<fw::DictionaryRef> Dictionaries() const override {
        // The callback runs before the list is handed over, that is, in the middle of a save. A
        // test can use it to see what is already on disk at that point.
        if (onSave) onSave();
        return watchers;
    }

    std::vector<fw::DictionaryRef> watchers;
    int samplesMade = 0;
    // Optional; an empty function is skipped.
    std::function<void()> onSave;
};

// Each test plays one or more runs of the program. StartRun clears the static state but leaves the
// files in place, so what a later run sees must have come from disk.
class CorePreferencesTest : public testing::Test {
protected:
    void SetUp() override { StartRun(); }
    void TearDown() override {
        // The store holds a plain pointer to the list that this fixture owns. It has to be cleared
        // before the fixture's members are destroyed.
        LocalPreferences::SetWatcherList(nullptr);
        // The version hook is static and would otherwise carry over from the test that sets it.
        ShellHooks::SetShortVersion(nullptr);
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
    }

    // A new process: nothing cached, nothing loaded.
    void StartRun() {
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
        // The assignment destroys the previous run's list while the static pointer still refers to
        // it, so the next line must follow directly, before anything calls the store.
        list_ = std::make_unique<FakeWatcherList>();
        LocalPreferences::SetWatcherList(list_.get());
    }

    std::filesystem::path File() const {
        return platform::Preferences::DomainFile(CorePreferences::kAppDomain);
    }

    // The domain as it stands on disk, read without the store or its cache.
    fw::PlistValueRef OnDisk(const std::string& key) const {
        const fw::PlistValueRef root = fw::PlistXml::Read(ReadFile(File()));
        // Null stands both for a file that does not parse and for a key that is not there. Tests
        // therefore assert a non-null result before they read through it.
        return root ? root->Lookup(key) : nullptr;
    }

    testsupport::TempHome home_;
    std::unique_ptr<FakeWatcherList> list_;
};

TEST_F(CorePreferencesTest, FreshStoreAnswersFromTheDefaults) {
    // Without a stored file, the getters below can only answer from defaults, apart from what Load
    // itself stores.
    CorePreferences::Load();
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("ShowUnsupportedWarning"));
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("EnableLiveSearch"));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu"));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("ResolveFileLocationsExtensively"));
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg"), "Not checked.");
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80);
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("ProxyAddress"), "");
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("ProxyEnabled"));
    // The only stored watcher is the first run's sample, stored at once.
    const auto stored = CorePreferences::GetPrefsDictionariesValue("WatchersArray");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->Value("Name").StringValue(), "Sample");
    // Null is passed on as the answer for a window that was never stored, so callers must check
    // for it.
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("WindowMain"), nullptr);
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("AppStoreRateLastAsk", nullptr), nullptr);
    // Load stores the first-use date and the exceptions default at once.
    ASSERT_NE(OnDisk("NSApplicationShowExceptions"), nullptr);
    // Value() is the boolean reading here; the line before only proves that the key exists.
    EXPECT_TRUE(OnDisk("NSApplicationShowExceptions")->Value());
    EXPECT_NE(OnDisk(CorePreferences::kFirstUseDateKey), nullptr);
}

TEST_F(CorePreferencesTest, ProxyPortReadsNumericTextAndFallsBackOtherwise) {
    CorePreferences::Load();
    // Text is accepted as a number if it holds one: " 3128 " reads as 3128 despite its spaces,
    // while "letters" gives the default 80. The empty text removes the key, and the missing key
    // gives 80 again. That case has to stay last, because the check after the loop looks at the
    // file it leaves behind.
    struct Case {
        std::string stored;
        double expected;
    } cases[] = {{"8080", 8080}, {"letters", 80}, {" 3128 ", 3128}, {"", 80}};
    for (const Case& c : cases) {
        CorePreferences::SetPrefsValue("ProxyPort", c.stored);
        EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), c.expected) << c.stored;
    }
    EXPECT_EQ(OnDisk("ProxyPort"), nullptr) << "an emptied field removes the key";
}

TEST_F(CorePreferencesTest, EverySetterWritesThroughToDisk) {
    auto dict = fw::Dictionary::Make();
    dict->SetValue("Left", static_cast<int64_t>(10));
    auto date = std::make_shared<fw::Date>(2024, 2, 29, 13, 14, 15);

    // Load has not been called in this test, so writing through does not depend on it.
    CorePreferences::SetPrefsValue("ProxyAddress", "proxy.example.org");
    ASSERT_NE(OnDisk("ProxyAddress"), nullptr);
    EXPECT_EQ(OnDisk("ProxyAddress")->Str(), "proxy.example.org");

    // The third argument is the remove condition. False stores the value, and true removes the key
    // whatever the value is.
    CorePreferences::SetPrefsValue("HasRated", true, false);
    ASSERT_NE(OnDisk("HasRated"), nullptr);
    EXPECT_TRUE(OnDisk("HasRated")->Value());

    CorePreferences::SetPrefsValue("SoftwareUpdateLastCheck", 12345.5, false);
    ASSERT_NE(OnDisk("SoftwareUpdateLastCheck"), nullptr);
    EXPECT_EQ(OnDisk("SoftwareUpdateLastCheck")->DoubleValue(), 12345.5);

    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", date);
    ASSERT_NE(OnDisk("AppStoreRateLastAsk"), nullptr);
    EXPECT_EQ(OnDisk("AppStoreRateLastAsk")->GetType(), fw::PlistValue::Type::Number)
        << "dates are stored as their total seconds";
    EXPECT_EQ(OnDisk("AppStoreRateLastAsk")->DoubleValue(), date->TotalSeconds());

    CorePreferences::SetPrefsDictionaryValue("WindowMain", dict);
    ASSERT_NE(OnDisk("WindowMain"), nullptr);
    // The nested number is looked up in the parsed file itself, so a dictionary that only survived
    // in the cache would not pass.
    EXPECT_EQ(OnDisk("WindowMain")->Lookup("Left")->IntegerValue(), 10);

    // The same dictionary is given twice on purpose: both entries are stored, without merging
    // duplicates.
    CorePreferences::SetPrefsDictionariesValue("WatchersArray", {dict, dict});
    ASSERT_NE(OnDisk("WatchersArray"), nullptr);
    EXPECT_EQ(OnDisk("WatchersArray")->Count(), 2);

    // Each remove condition takes the key off the disk.
    CorePreferences::SetPrefsValue("ProxyAddress", "");
    // The value is true, yet the key goes, because the remove condition outranks the value.
    CorePreferences::SetPrefsValue("HasRated", true, true);
    CorePreferences::SetPrefsValue("SoftwareUpdateLastCheck", 1.0, true);
    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", fw::DateRef());
    CorePreferences::SetPrefsDictionaryValue("WindowMain", nullptr);
    CorePreferences::SetPrefsDictionariesValue("WatchersArray", {});
    // Each key was seen on disk earlier in this test, so its absence now is the work of the
    // removals above.
    for (const char* key : {"ProxyAddress", "HasRated", "SoftwareUpdateLastCheck",
                            "AppStoreRateLastAsk", "WindowMain", "WatchersArray"})
        EXPECT_EQ(OnDisk(key), nullptr) << key;
}

TEST_F(CorePreferencesTest, ValuesReadBackInTheirKinds) {
    CorePreferences::Load();
    auto date = std::make_shared<fw::Date>(1999, 12, 31, 23, 59, 58);
    auto inner = fw::Dictionary::Make();
    inner->SetValue("Title", "Terminal");
    auto dict = fw::Dictionary::Make();
    dict->SetValue("Name", "Editor");
    dict->SetValue("Enabled", false);
    // Puts a dictionary inside an array inside a dictionary, so that the conversion has to recurse
    // through both kinds of container.
    dict->SetValue("Titles", fw::VariantArray::Make(fw::ArrayElementKind::Dictionary, {inner}));

    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", date);
    CorePreferences::SetPrefsDictionaryValue("WindowMain", dict);
    CorePreferences::SetPrefsDictionariesValue("WatchersArray", {dict});
    // Only the platform cache is dropped. Resetting CorePreferences as well would undo Load, and
    // the getters would then answer with their fallbacks.
    platform::Preferences::ResetForTesting();  // read from the file, not the cache

    // With null as the fallback, a non-null result must come from the stored value. The file holds
    // just a number of seconds, from which the same date and time have to be rebuilt.
    const fw::DateRef readDate = CorePreferences::GetPrefsDateValue("AppStoreRateLastAsk", nullptr);
    ASSERT_NE(readDate, nullptr);
    EXPECT_EQ(readDate->SQLDateTime(), "1999-12-31 23:59:58");

    const fw::DictionaryRef window = CorePreferences::GetPrefsDictionaryValue("WindowMain");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Value("name").StringValue(), "Editor") << "keys ignore case";
    EXPECT_FALSE(window->Value("Enabled").BooleanValue());
    const auto titles = window->Value("Titles").ArrayValue();
    ASSERT_NE(titles, nullptr);
    ASSERT_EQ(titles->Count(), 1);
    EXPECT_EQ(titles->At(0).As<fw::Dictionary>()->Value("Title").StringValue(), "Terminal");

    ASSERT_EQ(CorePreferences::GetPrefsDictionariesValue("WatchersArray").size(), 1u);
}

TEST_F(CorePreferencesTest, DictionaryGettersTakeOnlyDictionaries) {
    CorePreferences::Load();
    // The text is stored without complaint; the kind is checked when the value is read, not when
    // it is set.
    CorePreferences::SetPrefsValue("WindowMain", "not a dictionary");
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("WindowMain"), nullptr);

    auto one = fw::Dictionary::Make();
    one->SetValue("Name", "Only");
    CorePreferences::SetPrefsDictionaryValue("WatchersArray", one);
    const auto list = CorePreferences::GetPrefsDictionariesValue("WatchersArray");
    ASSERT_EQ(list.size(), 1u) << "a single dictionary reads as a list of one";
    EXPECT_EQ(list[0]->Value("Name").StringValue(), "Only");

    // Unlike a single dictionary, text is not wrapped into a list: the result is empty.
    CorePreferences::SetPrefsValue("WatchersArray", "text");
    EXPECT_TRUE(CorePreferences::GetPrefsDictionariesValue("WatchersArray").empty());
}

TEST_F(CorePreferencesTest, ValueOfAnUnexpectedKindGivesTheFallback) {
    CorePreferences::Load();
    auto dict = fw::Dictionary::Make();
    dict->SetValue("a", "b");
    // Each key now gets a value its getter cannot use: dictionaries for a boolean and a text, a
    // boolean for a number, and text for a date.
    CorePreferences::SetPrefsDictionaryValue("CheckUpdatesAtStartup", dict);
    CorePreferences::SetPrefsDictionaryValue("SoftwareUpdateLastMsg", dict);
    CorePreferences::SetPrefsValue("ProxyPort", true, false);
    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", "yesterday");

    // The default of this key is true, so a dictionary misread as false would show here.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg"), "Not checked.");
    // The stored true does not count as the number 1, although numeric text would be accepted for
    // this key.
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80);
    auto given = std::make_shared<fw::Date>(2001, 2, 3);
    // This compares pointers: the very date passed in comes back, not a copy.
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("AppStoreRateLastAsk", given), given);
}

TEST_F(CorePreferencesTest, BeforeLoadGettersDoNotReadTheDomain) {
    // Setters reach the disk before Load, but getters answer from defaults and fallbacks until it
    // has run. The stored true differs from the default false, so the next check can tell them
    // apart.
    CorePreferences::SetPrefsValue("ShowDebugMenu", true, false);
    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", std::make_shared<fw::Date>(2020, 1, 1));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu"));
    // The last argument is the caller's fallback, and it takes precedence over the default false
    // at this stage.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu", "", true));

    auto given = std::make_shared<fw::Date>(2001, 2, 3);
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("AppStoreRateLastAsk", given), given);

    CorePreferences::Load();
    // The value set before Load is kept and becomes readable, with no need to set it again.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu"));
    EXPECT_NE(CorePreferences::GetPrefsDateValue("AppStoreRateLastAsk", given), given);
}

TEST_F(CorePreferencesTest, FirstUseDateIsKeptAcrossRuns) {
    // The clock is read on both sides of Load to bracket the date it stores.
    const double before = fw::Date::Now()->UnixSeconds();
    CorePreferences::Load();
    const double after = fw::Date::Now()->UnixSeconds();
    const fw::DateRef first =
        CorePreferences::GetPrefsDateValue(CorePreferences::kFirstUseDateKey, nullptr);
    ASSERT_NE(first, nullptr);
    // Rounding down and the extra second leave room for a date kept in whole seconds: a start of
    // 100.7 allows anything from 99.
    EXPECT_GE(first->UnixSeconds(), std::floor(before) - 1);
    EXPECT_LE(first->UnixSeconds(), after + 1);
    const double stored = OnDisk(CorePreferences::kFirstUseDateKey)->DoubleValue();

    // The file survives the restart, so the second Load finds a date and has to leave it alone.
    StartRun();
    CorePreferences::Load();
    EXPECT_EQ(OnDisk(CorePreferences::kFirstUseDateKey)->DoubleValue(), stored);
}

TEST_F(CorePreferencesTest, SampleWatcherOnlyOnTheFirstRunAndStoredListInOrder) {
    CorePreferences::Load();
    EXPECT_EQ(list_->samplesMade, 1);
    // This mark on disk goes with the sample watcher, and the second run below makes no new one.
    EXPECT_TRUE(OnDisk("CreatedSampleWatcher")->Value());

    CorePreferences::Load();  // a second call in one process changes nothing
    EXPECT_EQ(list_->samplesMade, 1);
    // A second Load that read the stored list again would append the sample once more and make
    // this 2.
    EXPECT_EQ(list_->watchers.size(), 1u);

    auto second = fw::Dictionary::Make();
    second->SetValue("Name", "Second");
    // The entry goes straight into the list, so it reaches the disk only when Save asks for the
    // dictionaries.
    list_->watchers.push_back(second);
    CorePreferences::Save();

    StartRun();
    CorePreferences::Load();
    // StartRun installed a new list whose count begins at zero; both of its entries were restored
    // from disk.
    EXPECT_EQ(list_->samplesMade, 0);
    ASSERT_EQ(list_->watchers.size(), 2u);
    EXPECT_EQ(list_->watchers[0]->Value("Name").StringValue(), "Sample");
    EXPECT_EQ(list_->watchers[1]->Value("Name").StringValue(), "Second");
}

TEST_F(CorePreferencesTest, SaveStoresTheVersionKeysBeforeTheWatcherList) {
    ShellHooks::SetShortVersion([] { return "4.5.6"; });
    CorePreferences::Load();
    bool versionOnDiskFirst = false;
    // Installed after Load, so that just the explicit saves trigger it. It captures a local by
    // reference, and TearDown detaches the list, so the store cannot reach it once the test body
    // has ended.
    list_->onSave = [&] {
        // Reads the file while Save is still running. Both keys must already be there when the
        // list is requested.
        versionOnDiskFirst = OnDisk("LastVersion") != nullptr && OnDisk("LastSKU") != nullptr;
    };
    CorePreferences::Save();
    EXPECT_TRUE(versionOnDiskFirst);
    EXPECT_EQ(OnDisk("LastVersion")->Str(), "4.5.6") << "the shell's version";
    EXPECT_EQ(OnDisk("LastSKU")->Str(), "Orvanel");
    ASSERT_NE(OnDisk("WatchersArray"), nullptr);

    // Save has to clear the earlier list as well; skipping an empty one would bring the removed
    // watchers back in the next run.
    list_->watchers.clear();
    CorePreferences::Save();
    EXPECT_EQ(OnDisk("WatchersArray"), nullptr) << "an empty list removes the key";
    EXPECT_TRUE(CorePreferences::GetPrefsDictionariesValue("WatchersArray").empty());
}

TEST_F(CorePreferencesTest, UnreadableFileGivesDefaultsAndIsReplacedByTheNextWrite) {
    // The text breaks off inside a key, so nothing in it can be parsed.
    testsupport::WriteFile(File(), "<?xml version=\"1.0\"?><plist><dict><key>Proxy");
    CorePreferences::Load();
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80);
    // Load's own writes replaced the broken file with a whole one.
    EXPECT_NE(fw::PlistXml::Read(ReadFile(File())), nullptr);
}

}  // namespace
