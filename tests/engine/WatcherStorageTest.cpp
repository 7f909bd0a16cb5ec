// The watcher list's ids and its stored form under "WatchersArray", with the first-run sample.
#include <gtest/gtest.h>

#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "engine/LocalPreferences.h"
#include "fw/PlistXml.h"
#include "fw/Window.h"
#include "platform/prefs/Preferences.h"
#include "support/TestEnv.h"

namespace {

using fw::Variant;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The state under test lives in statics: the engine's watcher list, the loaded preferences and the
// platform store. The fixture therefore resets it on both sides of a test. The preferences file is
// left alone by these resets and carries data from one simulated run to the next.
class WatcherStorageTest : public testing::Test {
protected:
    void SetUp() override { StartRun(); }
    void TearDown() override {
        // The list is unregistered before the engine is reset, so LocalPreferences holds no
        // pointer to it while the static state is torn down.
        LocalPreferences::SetWatcherList(nullptr);
        CoreAccessibility::ResetForTesting();
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
    }

    // A new process: nothing loaded, the engine's list empty and registered.
    void StartRun() {
        // Only memory is reset here. A test can call StartRun midway and then Load to see what an
        // earlier run left in the file.
        CoreAccessibility::ResetForTesting();
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
        // Must come before CorePreferences::Load: this registration is how the watchers read from
        // the file reach CoreAccessibility::xWatchers, where the tests look for them.
        LocalPreferences::SetWatcherList(&CoreAccessibility::WatcherListStore());
    }

    std::filesystem::path File() const {
        return platform::Preferences::DomainFile(CorePreferences::kAppDomain);
    }

    // Parses the file anew at each call, so the answer is what has been written and not what is
    // held in memory. Null stands both for a file without a readable root and for a key that is
    // absent.
    fw::PlistValueRef OnDisk(const std::string& key) const {
        const fw::PlistValueRef root = fw::PlistXml::Read(ReadFile(File()));
        return root ? root->Lookup(key) : nullptr;
    }

    // Names come in list order, so one comparison checks count, order and content together.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const WindowWatcherRef& watcher : CoreAccessibility::xWatchers)
            names.push_back(watcher->Name);
        return names;
    }

    static std::vector<int64_t> Ids() {
        std::vector<int64_t> ids;
        for (const WindowWatcherRef& watcher : CoreAccessibility::xWatchers)
            ids.push_back(watcher->UniqueID);
        return ids;
    }

    // A watcher with every field away from its default.
    static WindowWatcherRef FullWatcher() {
        // Each call builds a separate watcher. Tests rely on this when they rename one and compare
        // it with a second, untouched one.
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->Name = "Full";
        watcher->Enabled = false;
        watcher->AllAppWindows = false;
        watcher->ProcessAllApps = false;
        watcher->SkipWindowsWithTitles = true;
        watcher->OnlyAllowWindowsWithTitles = true;
        watcher->ResizeWidth = true;
        watcher->ResizeHeight = true;
        watcher->MoveTop = true;
        watcher->MoveLeft = true;
        watcher->MatchAppNameEnabled = true;
        watcher->MatchAppBundleIDEnabled = true;
        watcher->MatchApp->Name = "XTerm";
        watcher->MatchApp->BundleID = "xterm";
        // The process id has no key in the dictionary. Setting it here lets the read-back test
        // show that it is not stored: 321 goes in and 0 comes out.
        watcher->MatchApp->ProcessID = 321;
        // A negative coordinate shows that the sign survives the integer stored for it.
        watcher->NewPosition->X = -20;
        watcher->NewPosition->Y = 35;
        watcher->NewSize->Width = 1024;
        watcher->NewSize->Height = 768;
        // Two codes instead of one, so that the separator of the stored text is used: {4, 6}
        // becomes "4,6".
        watcher->DuringEvents = {4, 6};
        watcher->WindowTypes = {0, 2};
        watcher->WindowTitlesAllowOnly = {"Term*"};
        watcher->WindowTitlesSkipThese = {"a*", "b"};
        // SetDictionary takes an id like this one as it stands, whereas loading the whole list
        // hands out new ids.
        watcher->UniqueID = 12;
        return watcher;
    }

    // Built with the fixture, before SetUp, and destroyed after TearDown, so the temporary home
    // outlasts the resets at both ends of a test.
    testsupport::TempHome home_;
};

TEST_F(WatcherStorageTest, IdsCountUpAndPositionsAreFoundById) {
    // A fresh run counts from 1, so a generated id cannot be mistaken for the -1 that a new
    // watcher carries.
    EXPECT_EQ(CoreAccessibility::GenerateNewWatcherUID(), 1);
    EXPECT_EQ(CoreAccessibility::GenerateNewWatcherUID(), 2);
    // Id 5 is put in twice, at positions 0 and 2, to settle which one the lookup reports.
    for (int64_t id : {int64_t{5}, int64_t{9}, int64_t{5}}) {
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->UniqueID = id;
        CoreAccessibility::xWatchers.push_back(watcher);
    }
    // The first watcher with the id wins, so the answer is 0 and not 2. Positions count from 0.
    EXPECT_EQ(CoreAccessibility::ReturnWatcherArrayPosFromUID(5), 0);
    EXPECT_EQ(CoreAccessibility::ReturnWatcherArrayPosFromUID(9), 1);
    // Neither -1 nor 3 is in the list, and both give -1. Callers must check for that before they
    // use the answer as an index.
    EXPECT_EQ(CoreAccessibility::ReturnWatcherArrayPosFromUID(-1), -1);
    EXPECT_EQ(CoreAccessibility::ReturnWatcherArrayPosFromUID(3), -1);
}

TEST_F(WatcherStorageTest, DictionaryHoldsTheKeysWithTheirKinds) {
    const fw::DictionaryRef d = FullWatcher()->GetDictionary();
    // This is the order in which Keys() must return them, and it is not alphabetical. The
    // comparison of two vectors fails on a changed order as well as on a key that was added,
    // dropped or renamed.
    const std::vector<std::string> expectedKeys = {"AllAppWindows",
                                                   "DuringEvents",
                                                   "Enabled",
                                                   "MatchAppName",
                                                   "ProcessAllApps",
                                                   "MatchAppBundleID",
                                                   "MatchAppBundleIDEnabled",
                                                   "MatchAppNameEnabled",
                                                   "MoveLeft",
                                                   "MoveTop",
                                                   "Name",
                                                   "NewPositionX",
                                                   "NewPositionY",
                                                   "NewSizeWidth",
                                                   "NewSizeHeight",
                                                   "OnlyAllowWindowsWithTitles",
                                                   "ResizeHeight",
                                                   "ResizeWidth",
                                                   "SkipWindowsWithTitles",
                                                   "UniqueID",
                                                   "WindowTitlesAllowOnly",
                                                   "WindowTitlesSkipThese",
                                                   "WindowTypes"};
    std::vector<std::string> keys;
    for (const Variant& key : d->Keys()) keys.push_back(key.StringValue());
    EXPECT_EQ(keys, expectedKeys);
    // Lists of codes are stored as one comma-joined text, while title patterns are stored as an
    // array of dictionaries. A reader has to treat the two kinds differently.
    EXPECT_EQ(d->Value("DuringEvents"), Variant("4,6"));
    EXPECT_EQ(d->Value("WindowTypes"), Variant("0,2"));
    EXPECT_EQ(d->Value("NewPositionX"), Variant(int64_t{-20}));
    EXPECT_EQ(d->Value("UniqueID"), Variant(int64_t{12}));
    EXPECT_EQ(d->Value("MoveTop"), Variant(true));
    EXPECT_EQ(d->Value("MatchAppName"), Variant("XTerm"));
    const auto skip = d->Value("WindowTitlesSkipThese").ArrayValue();
    // ASSERT stops the test on a wrong count, because the At calls below need both elements.
    ASSERT_EQ(skip->Count(), 2);
    EXPECT_EQ(skip->At(0).As<fw::Dictionary>()->Value("Value"), Variant("a*"));
    EXPECT_EQ(skip->At(1).As<fw::Dictionary>()->Value("Value"), Variant("b"));
    // Each pattern sits in a dictionary of its own with the single key "Value".
    EXPECT_EQ(skip->At(1).As<fw::Dictionary>()->Count(), 1);

    // Empty lists are stored in two ways: the title keys are left out, but DuringEvents is still
    // written as an empty text. Reading must take both forms as an empty list.
    const fw::DictionaryRef plain = WindowWatcherTVX().GetDictionary();
    EXPECT_FALSE(plain->HasKey("WindowTitlesAllowOnly"));
    EXPECT_FALSE(plain->HasKey("WindowTitlesSkipThese"));
    EXPECT_EQ(plain->Value("DuringEvents"), Variant(""));
}

TEST_F(WatcherStorageTest, DictionaryReadBackGivesAnEqualWatcher) {
    const WindowWatcherRef source = FullWatcher();
    WindowWatcherTVX copy;
    // Reads into a watcher with default values, so a field that SetDictionary failed to set would
    // still show its default and differ from the source.
    copy.SetDictionary(source->GetDictionary());
    EXPECT_EQ(copy.UniqueID, 12);
    EXPECT_EQ(copy.MatchApp->ProcessID, 0);
    EXPECT_EQ(copy.WindowTitlesSkipThese, source->WindowTitlesSkipThese);
    EXPECT_EQ(copy.WindowTitlesAllowOnly, source->WindowTitlesAllowOnly);
    EXPECT_EQ(copy.DuringEvents, source->DuringEvents);
    EXPECT_EQ(copy.WindowTypes, source->WindowTypes);
    const fw::DictionaryRef again = copy.GetDictionary();
    // Walks the keys of the source, so a stored field added later is compared without a change
    // here. Arrays are passed over because their patterns have already been compared as string
    // vectors.
    for (const Variant& key : source->GetDictionary()->Keys()) {
        if (!again->Value(key).IsArray()) {
            EXPECT_EQ(again->Value(key), source->GetDictionary()->Value(key)) << key.StringValue();
        }
    }
}

TEST_F(WatcherStorageTest, ReadingToleratesMissingKeysAndOddValues) {
    WindowWatcherTVX fromEmpty;
    // With no keys at all, the three flags that start as true must stay true. A missing key is not
    // read as false.
    fromEmpty.SetDictionary(fw::Dictionary::Make());
    EXPECT_TRUE(fromEmpty.Enabled);
    EXPECT_TRUE(fromEmpty.AllAppWindows);
    EXPECT_TRUE(fromEmpty.ProcessAllApps);
    EXPECT_TRUE(fromEmpty.DuringEvents.empty());

    // Only the matching flag is present and ProcessAllApps has no key. The result is still false,
    // so the missing value is derived: a watcher that matches by application name does not process
    // all applications.
    auto named = fw::Dictionary::Make();
    named->SetValue("MatchAppNameEnabled", true);
    WindowWatcherTVX onlyNamed;
    onlyNamed.SetDictionary(named);
    EXPECT_FALSE(onlyNamed.ProcessAllApps);

    auto odd = fw::Dictionary::Make();
    // A dictionary cannot serve as a text, so this entry must leave the name "kept" alone.
    odd->SetValue("Name", Variant(fw::Dictionary::Make()));
    // Texts are converted to the kind of the field: "false" gives a false flag and "42" gives the
    // number 42.
    odd->SetValue("Enabled", "false");
    odd->SetValue("NewPositionX", "42");
    odd->SetValue("DuringEvents", "4,6");
    odd->SetValue("WindowTypes", "");
    // Used twice below: alone, where an array is expected, and as an element of an array.
    auto titled = fw::Dictionary::Make();
    titled->SetValue("Value", "only");
    odd->SetValue("WindowTitlesAllowOnly", Variant(titled));
    // Three elements, each with its own outcome: the text is skipped, the dictionary without
    // "Value" gives an empty pattern, and the last one gives "only".
    odd->SetValue(
        "WindowTitlesSkipThese",
        Variant(fw::VariantArray::Make(
            fw::ArrayElementKind::Variant,
            {Variant("not a dictionary"), Variant(fw::Dictionary::Make()), Variant(titled)})));
    WindowWatcherTVX watcher;
    // The watcher starts with contents of its own, so the checks can tell fields that are replaced
    // from fields that are added to.
    watcher.Name = "kept";
    watcher.WindowTypes = {1};
    watcher.WindowTitlesSkipThese = {"front"};
    watcher.SetDictionary(odd);
    EXPECT_EQ(watcher.Name, "kept");
    EXPECT_FALSE(watcher.Enabled);
    EXPECT_EQ(watcher.NewPosition->X, 42);
    EXPECT_EQ(watcher.DuringEvents, (std::vector<int64_t>{4, 6}));
    // The empty text is a value and not a missing key: it replaces the earlier {1} with an empty
    // list.
    EXPECT_TRUE(watcher.WindowTypes.empty());
    EXPECT_EQ(watcher.WindowTitlesAllowOnly, (std::vector<std::string>{"only"}));
    // Patterns are appended, not replaced: "front" was there before, then come "" and "only".
    // Reading twice into the same watcher would therefore list its patterns twice.
    EXPECT_EQ(watcher.WindowTitlesSkipThese, (std::vector<std::string>{"front", "", "only"}));
}

TEST_F(WatcherStorageTest, FirstRunStoresTheSampleWithTheFlagAtOnce) {
    // The home has no preferences file yet, so Load finds no flag, adds the sample and writes flag
    // and list itself. The checks on the file below pass without any call to save.
    CorePreferences::Load();
    ASSERT_EQ(CoreAccessibility::xWatchers.size(), 1u);
    const WindowWatcherRef sample = CoreAccessibility::xWatchers[0];
    EXPECT_EQ(sample->UniqueID, 1);
    EXPECT_EQ(sample->Name, "Sample Finder Watcher");
    ASSERT_NE(OnDisk("CreatedSampleWatcher"), nullptr);
    EXPECT_TRUE(OnDisk("CreatedSampleWatcher")->Value());

    const fw::PlistValueRef stored = OnDisk("WatchersArray");
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->Count(), 1);
    const fw::PlistValueRef d = stored->Item(0);
    // These are the same codes that PopulateStandards gives an empty watcher: 0, 4 and 6 for the
    // events and 0 for the window types.
    EXPECT_EQ(d->Lookup("DuringEvents")->Str(), "0,4,6");
    EXPECT_EQ(d->Lookup("WindowTypes")->Str(), "0");
    EXPECT_EQ(d->Lookup("MatchAppName")->Str(), "Finder");
    // The kind on disk is checked along with the value. SetDictionary also accepts the text
    // "false", so a flag stored as text would not be noticed after loading.
    EXPECT_EQ(d->Lookup("ProcessAllApps")->GetType(), fw::PlistValue::Type::Boolean);
    EXPECT_FALSE(d->Lookup("ProcessAllApps")->Value());
    EXPECT_TRUE(d->Lookup("MatchAppNameEnabled")->Value());
    EXPECT_EQ(d->Lookup("NewPositionX")->GetType(), fw::PlistValue::Type::Number);
    EXPECT_EQ(d->Lookup("NewPositionX")->IntegerValue(), 11);
    EXPECT_EQ(d->Lookup("NewPositionY")->IntegerValue(), 11);
    EXPECT_EQ(d->Lookup("NewSizeWidth")->IntegerValue(), 0);
    // The sample has no allow-only patterns, so that key is absent, while its skip patterns are
    // present.
    EXPECT_EQ(d->Lookup("WindowTitlesAllowOnly"), nullptr);
    const fw::PlistValueRef skip = d->Lookup("WindowTitlesSkipThese");
    ASSERT_NE(skip, nullptr);
    std::vector<std::string> patterns;
    for (int64_t i = 0; i < skip->Count(); ++i)
        patterns.push_back(skip->Item(i)->Lookup("Value")->Str());
    EXPECT_EQ(patterns, (std::vector<std::string>{"Trash", "Copy", "Finder Preferences",
                                                  "Connect to Server", "About Finder"}));

    // A run that ended without saving still finds its sample, and makes no second one.
    StartRun();
    CorePreferences::Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sample Finder Watcher"}));
    EXPECT_EQ(Ids(), (std::vector<int64_t>{1}));
}

TEST_F(WatcherStorageTest, SaveAndLoadKeepTheListWithFreshIds) {
    CorePreferences::Load();
    CoreAccessibility::xWatchers.clear();
    for (const char* name : {"One", "Two", "Three"}) {
        // A new watcher for each pass: three entries that shared one object would all end up with
        // the name "Three".
        WindowWatcherRef watcher = FullWatcher();
        watcher->Name = name;
        // All three are saved with the same id. Loading must ignore it and number the watchers in
        // list order, so 57, 57, 57 becomes 1, 2, 3.
        watcher->UniqueID = 57;
        CoreAccessibility::xWatchers.push_back(watcher);
    }
    LocalPreferences::SaveWatchersToDisk();

    StartRun();
    // The ids expected below start at 1, which needs the counter to stand at 0 when Load runs.
    CoreAccessibility::iLastWatcherUID = 0;
    CorePreferences::Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 2, 3}));
    const WindowWatcherRef reference = FullWatcher();
    const fw::DictionaryRef loaded = CoreAccessibility::xWatchers[1]->GetDictionary();
    for (const Variant& key : reference->GetDictionary()->Keys()) {
        const std::string name = key.StringValue();
        // Name and id were changed on purpose, so they differ from the reference. Arrays are left
        // to the two vector comparisons that follow.
        if (name == "Name" || name == "UniqueID" || loaded->Value(key).IsArray()) continue;
        EXPECT_EQ(loaded->Value(key), reference->GetDictionary()->Value(key)) << name;
    }
    EXPECT_EQ(CoreAccessibility::xWatchers[1]->WindowTitlesSkipThese,
              reference->WindowTitlesSkipThese);
    EXPECT_EQ(CoreAccessibility::xWatchers[1]->WindowTitlesAllowOnly,
              reference->WindowTitlesAllowOnly);

    // Saving an empty list removes the key from the file instead of storing an empty array.
    CoreAccessibility::xWatchers.clear();
    LocalPreferences::SaveWatchersToDisk();
    EXPECT_EQ(OnDisk("WatchersArray"), nullptr);
}

TEST_F(WatcherStorageTest, RemovedFlagBringsANewSampleInFront) {
    CorePreferences::Load();
    CoreAccessibility::xWatchers.clear();
    for (const char* name : {"A", "B", "C"}) {
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->Name = name;
        CoreAccessibility::xWatchers.push_back(watcher);
    }
    LocalPreferences::SaveWatchersToDisk();
    // StartRun drops what is in memory, so the sample can return only if this false has reached
    // the file by then.
    CorePreferences::SetPrefsValue("CreatedSampleWatcher", false, true);

    StartRun();
    CorePreferences::Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sample Finder Watcher", "A", "B", "C"}));
    // The sample takes position 0 and id 1, and the three stored watchers move on to 2, 3 and 4.
    // An id is therefore not a lasting name for a watcher from one run to the next.
    EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 2, 3, 4}));
    // Load has already written the longer list, since the test does not save again after it.
    EXPECT_EQ(OnDisk("WatchersArray")->Count(), 4);
}

// The stored list as another property-list writer leaves it: a single dictionary in place of
// the array, elements that are not dictionaries, keys missing.
TEST_F(WatcherStorageTest, StoredListFromAnotherWriterLoads) {
    // The flag is true, so no sample joins the list and the watchers checked below come from this
    // text alone.
    WriteFile(File(), R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CreatedSampleWatcher</key>
	<true/>
	<key>WatchersArray</key>
	<array>
		<string>stray text</string>
		<dict>
			<key>Name</key>
			<string>Editors</string>
			<key>DuringEvents</key>
			<string>4,7</string>
			<key>WindowTypes</key>
			<string>0,1</string>
			<key>MatchAppBundleID</key>
			<string>org.example.Editor</string>
			<key>MatchAppBundleIDEnabled</key>
			<true/>
			<key>MoveLeft</key>
			<true/>
			<key>NewPositionX</key>
			<integer>40</integer>
			<key>NewSizeWidth</key>
			<integer>900</integer>
			<key>ResizeWidth</key>
			<true/>
			<key>UniqueID</key>
			<integer>57</integer>
			<key>WindowTitlesSkipThese</key>
			<array>
				<dict>
					<key>Value</key>
					<string>Preferences*</string>
				</dict>
				<integer>3</integer>
			</array>
		</dict>
		<integer>5</integer>
		<dict/>
	</array>
</dict>
</plist>
)");
    CorePreferences::Load();
    // Four elements give two watchers: the text and the integer are dropped, and the empty
    // dictionary counts as a watcher with default values.
    ASSERT_EQ(CoreAccessibility::xWatchers.size(), 2u);
    const WindowWatcherTVX& editors = *CoreAccessibility::xWatchers[0];
    EXPECT_EQ(editors.Name, "Editors");
    // The stored 57 gives way to 1. Skipped elements use up no id, so the empty dictionary, fourth
    // in the file, gets 2.
    EXPECT_EQ(editors.UniqueID, 1);
    EXPECT_EQ(editors.DuringEvents, (std::vector<int64_t>{4, 7}));
    EXPECT_EQ(editors.WindowTypes, (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(editors.MatchApp->BundleID, "org.example.Editor");
    EXPECT_TRUE(editors.MatchAppBundleIDEnabled);
    // The file has no ProcessAllApps key. As with the name, matching by bundle id turns the flag
    // off.
    EXPECT_FALSE(editors.ProcessAllApps);
    EXPECT_TRUE(editors.MoveLeft);
    EXPECT_EQ(editors.NewPosition->X, 40);
    EXPECT_EQ(editors.NewSize->Width, 900);
    EXPECT_TRUE(editors.ResizeWidth);
    EXPECT_FALSE(editors.SkipWindowsWithTitles);
    // The integer 3 in the array of patterns is not a dictionary and adds nothing, not even an
    // empty pattern.
    EXPECT_EQ(editors.WindowTitlesSkipThese, (std::vector<std::string>{"Preferences*"}));
    const WindowWatcherTVX& empty = *CoreAccessibility::xWatchers[1];
    EXPECT_EQ(empty.UniqueID, 2);
    EXPECT_TRUE(empty.Enabled);
    EXPECT_TRUE(empty.ProcessAllApps);
    EXPECT_TRUE(empty.DuringEvents.empty());

    // One stored dictionary in place of the array is a list of one.
    WriteFile(File(), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CreatedSampleWatcher</key><true/>
<key>WatchersArray</key><dict><key>Name</key><string>Alone</string></dict></dict></plist>
)");
    // Drops the state loaded from the first text, so that Load reads the second and "Alone" is the
    // only name.
    StartRun();
    CorePreferences::Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alone"}));
}

// A window that lists the watchers.
class ListWindow : public fw::Window, public CoreAccessibility::WatcherListWindow {
public:
    void ReloadList() override {
        ++reloads;
        // Keeps the file's text as it was at the moment of the reload, which lets the test tell
        // whether the save came before or after.
        storedAtReload =
            testsupport::ReadFile(platform::Preferences::DomainFile(CorePreferences::kAppDomain));
    }
    int reloads = 0;
    std::string storedAtReload;
};

TEST_F(WatcherStorageTest, DetailsChangedReloadsEveryListWindowThenSaves) {
    CorePreferences::Load();
    // Two list windows and a plain one are open, so the call has to pick out those that implement
    // WatcherListWindow and must not stop at the first.
    auto* first = fw::Window::Create<ListWindow>();
    auto* second = fw::Window::Create<ListWindow>();
    auto* other = fw::Window::Create<fw::Window>();
    CoreAccessibility::xWatchers[0]->Name = "Renamed";
    CoreAccessibility::WatcherDetailsChanged();
    EXPECT_EQ(first->reloads, 1);
    EXPECT_EQ(second->reloads, 1);
    // The old name is still in the file while the windows reload. A list window must therefore
    // fill itself from the watchers in memory, since the file lags behind at that point.
    EXPECT_EQ(first->storedAtReload.find("Renamed"), std::string::npos);
    EXPECT_EQ(OnDisk("WatchersArray")->Item(0)->Lookup("Name")->Str(), "Renamed");
    // The fixture closes no windows. One left open here could still be sent reloads by a later
    // test. The casts give the braced list a single element type.
    for (fw::Window* window :
         {static_cast<fw::Window*>(first), static_cast<fw::Window*>(second), other})
        window->Close();
}

TEST_F(WatcherStorageTest, EngineStartRegistersTheListOnce) {
    // Takes back the registration made by StartRun, so the list that Load fills can come only from
    // Initialize.
    LocalPreferences::SetWatcherList(nullptr);
    CoreEngine::Initialize();
    // A second start must change nothing: the list still receives one sample, not two.
    CoreEngine::Initialize();
    CorePreferences::Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sample Finder Watcher"}));
}

}  // namespace
