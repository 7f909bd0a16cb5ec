// The domain access: reads, write-through writes and removals, synchronising and its log lines.
#include <gtest/gtest.h>

#include "core/CorePreferences.h"
#include "fw/Dictionary.h"
#include "fw/PlistXml.h"
#include "fw/System.h"
#include "platform/prefs/Preferences.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::Preferences;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A refused or failed set or removal leaves this line in the log, once per call. The tests compare
// whole line lists, so an extra or missing line fails them.
const std::string kDomainLine =
    "CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.";
// Logged in addition to the domain line, and after it, when the argument-less Synchronize cannot
// write.
const std::string kUserDefaultsLine =
    "NSUserDefaultsMBS: Failed to synchronize preferences between RAM and disk.";

// The preferences store is static, so its state outlives a test. The fixture resets it on both
// sides of each test, which keeps one test's cached or pending values out of the next.
class CorePreferencesDomainTest : public testing::Test {
protected:
    void SetUp() override { Preferences::ResetForTesting(); }
    void TearDown() override {
        // The failure switch is static too. TearDown also runs after a fatal assertion, so a test
        // that stops halfway cannot leave later tests with failing writes.
        Preferences::SetWriteFailureForTesting(false);
        Preferences::ResetForTesting();
    }

    static fs::path OwnFile() { return Preferences::DomainFile(CorePreferences::kAppDomain); }
    static fs::path GlobalFile() { return Preferences::DomainFile(Preferences::kGlobalDomain); }
    // The key as a fresh process would read it from the own domain's file.
    fw::Variant ReadBack(const std::string& key) {
        // The reset drops what is held only in memory, so a value that never reached the file
        // cannot satisfy the caller. A pending write is lost as well: flush it before calling
        // this.
        Preferences::ResetForTesting();
        return CorePreferences::AppGetKeyTVX(handle_, CorePreferences::kAppDomain, key);
    }

    testsupport::TempHome home_;
    Preferences handle_;
};

// The entries go in as raw XML between the dict tags, without escaping, so callers pass complete
// key and value elements.
std::string GlobalFileWith(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

TEST_F(CorePreferencesDomainTest, EmptyAndGlobalDomainNamesReadTheGlobalFile) {
    // The mode is 2 here because a missing file already answers 3 for this key. Reading 2
    // therefore proves that the file was used.
    WriteFile(GlobalFile(), GlobalFileWith("<key>AppleKeyboardUIMode</key><integer>2</integer>"
                                           "<key>AppleLocale</key><string>de_DE</string>"));
    fw::System::LogCapture log;
    for (const std::string domain : {"", "NSGlobalDomain"}) {
        const fw::Variant mode =
            CorePreferences::AppGetKeyTVX(handle_, domain, "AppleKeyboardUIMode");
        EXPECT_EQ(mode.Kind(), fw::VariantKind::Int64) << domain;
        EXPECT_EQ(mode.Int64Value(), 2) << domain;
        EXPECT_EQ(CorePreferences::AppGetKeyTVX(handle_, domain, "AppleLocale").StringValue(),
                  "de_DE");
        EXPECT_TRUE(CorePreferences::AppGetKeyTVX(handle_, domain, "Missing").IsNil());
    }
    // The app's own domain does not fall through to the global file: the locale stored there stays
    // invisible under the app's name.
    EXPECT_TRUE(
        CorePreferences::AppGetKeyTVX(handle_, CorePreferences::kAppDomain, "AppleLocale").IsNil());
    // Synchronising the global domain succeeds silently, although setting or removing a key in it
    // is refused.
    EXPECT_TRUE(CorePreferences::SynchronizeTVX(handle_, "", false, true));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CorePreferencesDomainTest, KeyboardAccessReadsAsFullWithoutAGlobalFile) {
    // No global file is written first, so the 3 comes from the code and not from disk.
    const fw::Variant mode =
        CorePreferences::AppGetKeyTVX(handle_, "NSGlobalDomain", "AppleKeyboardUIMode");
    EXPECT_EQ(mode.Int64Value(), 3);
}

TEST_F(CorePreferencesDomainTest, SettersNeverTouchTheGlobalFile) {
    const std::string global = GlobalFileWith("<key>AppleLocale</key><string>de_DE</string>");
    WriteFile(GlobalFile(), global);
    // The same key exists in both domains with different values. The write has to land in the own
    // file and leave the global one as it was.
    EXPECT_TRUE(CorePreferences::AppSetKeyTVX(handle_, CorePreferences::kAppDomain, "AppleLocale",
                                              "en_US"));
    EXPECT_EQ(ReadBack("AppleLocale").StringValue(), "en_US");

    fw::System::LogCapture log;
    EXPECT_FALSE(CorePreferences::AppSetKeyTVX(handle_, "NSGlobalDomain", "AppleLocale", "fr_FR"));
    EXPECT_FALSE(CorePreferences::AppRemoveKeyTVX(handle_, "NSGlobalDomain", "AppleLocale"));
    // The vector holds two copies of the line, one for the refused set and one for the refused
    // removal.
    EXPECT_EQ(log.Lines(), std::vector<std::string>(2, kDomainLine));
    // The comparison is on the whole text, so even a rewrite with equal values but another layout
    // would fail.
    EXPECT_EQ(ReadFile(GlobalFile()), global);
    EXPECT_EQ(CorePreferences::AppGetKeyTVX(handle_, "", "AppleLocale").StringValue(), "de_DE");
}

TEST_F(CorePreferencesDomainTest, WritesAreOnDiskInPropertyListForm) {
    auto inner = fw::Dictionary::Make();
    inner->SetValue("Name", "Mail");
    inner->SetValue("Count", int64_t{7});
    // The values cover non-ASCII text, a fraction, a boolean, a nested dictionary and a whole
    // number beyond 32 bits: 1 shifted by 40 is 1099511627776. The shift needs the int64_t
    // operand, as a plain int would overflow.
    const std::pair<std::string, fw::Variant> values[] = {
        {"Text", "Grüße"},           {"Number", 8080.5},    {"Flag", true},
        {"Whole", int64_t{1} << 40}, {"WindowMain", inner},
    };
    for (const auto& [key, value] : values)
        EXPECT_TRUE(
            CorePreferences::AppSetKeyTVX(handle_, CorePreferences::kAppDomain, key, value));

    EXPECT_EQ(ReadBack("Text").StringValue(), "Grüße");
    EXPECT_EQ(ReadBack("Number").DoubleValue(), 8080.5);
    EXPECT_TRUE(ReadBack("Flag").BooleanValue());
    EXPECT_EQ(ReadBack("Whole").Int64Value(), int64_t{1} << 40);
    const auto dictionary = ReadBack("WindowMain").As<fw::Dictionary>();
    // Stops the test here if the value came back as another kind, since the next lines dereference
    // it.
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->Value("Name").StringValue(), "Mail");
    EXPECT_EQ(dictionary->Value("Count").Int64Value(), 7);

    EXPECT_TRUE(CorePreferences::AppRemoveKeyTVX(handle_, CorePreferences::kAppDomain, "Text"));
    EXPECT_TRUE(ReadBack("Text").IsNil());
    // A value without a property-list form removes the key.
    EXPECT_TRUE(
        CorePreferences::AppSetKeyTVX(handle_, CorePreferences::kAppDomain, "Flag", fw::Variant()));
    EXPECT_TRUE(ReadBack("Flag").IsNil());
}

TEST_F(CorePreferencesDomainTest, RemovingAnAbsentKeyStillSynchronises) {
    fw::System::LogCapture log;
    // With nothing pending and no such key, the removal still counts as a success and logs
    // nothing.
    EXPECT_TRUE(CorePreferences::AppRemoveKeyTVX(handle_, CorePreferences::kAppDomain, "Absent"));
    EXPECT_TRUE(log.Lines().empty());

    Preferences::SetWriteFailureForTesting(true);
    // The call reports failure, but 1.5 stays in memory as a pending change, which the last lines
    // of this test rely on.
    EXPECT_FALSE(CorePreferences::AppSetKeyTVX(handle_, CorePreferences::kAppDomain, "Kept", 1.5));
    // Discards the line of the failed set, so that the next check counts the removal alone.
    log.Clear();
    // There is no key to remove, yet the call fails, because it tries to write the domain
    // regardless.
    EXPECT_FALSE(CorePreferences::AppRemoveKeyTVX(handle_, CorePreferences::kAppDomain, "Absent"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{kDomainLine});

    // Its synchronise writes what an earlier failed write left pending.
    Preferences::SetWriteFailureForTesting(false);
    EXPECT_TRUE(CorePreferences::AppRemoveKeyTVX(handle_, CorePreferences::kAppDomain, "Absent"));
    EXPECT_EQ(ReadBack("Kept").DoubleValue(), 1.5);
}

TEST_F(CorePreferencesDomainTest, FailingWritesLogTheDomainLineOncePerCall) {
    Preferences::SetWriteFailureForTesting(true);
    fw::System::LogCapture log;
    EXPECT_FALSE(
        CorePreferences::AppSetKeyTVX(handle_, CorePreferences::kAppDomain, "Key", "value"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{kDomainLine});

    log.Clear();
    // A different key is used while "Key" is still pending. The log shows one line per call, not
    // one per unsaved key.
    EXPECT_FALSE(CorePreferences::AppRemoveKeyTVX(handle_, CorePreferences::kAppDomain, "Other"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{kDomainLine});

    log.Clear();
    CorePreferences::Synchronize();
    // The order is part of the check: the domain is reported before the user defaults.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{kDomainLine, kUserDefaultsLine}));
    EXPECT_FALSE(fs::exists(OwnFile()));

    log.Clear();
    Preferences::SetWriteFailureForTesting(false);
    // "Key" was set only once, while writes were failing. This call alone has to bring it to disk,
    // without another set.
    CorePreferences::Synchronize();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ReadBack("Key").StringValue(), "value");
}

TEST_F(CorePreferencesDomainTest, DictionaryAsPropertyListText) {
    auto dictionary = fw::Dictionary::Make();
    dictionary->SetValue("a", "b");
    const std::string xml = CorePreferences::VeskDictToNativeStr(dictionary);
    // A substring search leaves the header around the dictionary open, while the tabs and line
    // breaks inside it are fixed.
    EXPECT_NE(xml.find("<dict>\n\t<key>a</key>\n\t<string>b</string>\n</dict>"), std::string::npos)
        << xml;
    // Parsing the text again checks its meaning apart from its layout.
    const fw::PlistValueRef read = fw::PlistXml::Read(xml);
    ASSERT_TRUE(read);
    auto expected = fw::PlistValue::NewDictionary();
    expected->Add("a", fw::PlistValue::NewString("b"));
    EXPECT_TRUE(read->Equals(*expected));
}

}  // namespace
