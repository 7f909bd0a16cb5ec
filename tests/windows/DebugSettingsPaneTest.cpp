// The advanced settings pane: filling its controls without writing, every control writing its
// preference at once, the proxy fields, and its texts, tabs and pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTranslator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/CorePreferences.h"
#include "fw/Label.h"
#include "fw/TabPanel.h"
#include "fw/Window.h"
#include "platform/prefs/Preferences.h"
#include "support/OpenWindows.h"
#include "support/TestEnv.h"
#include "system/HTTPSocketTVX.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window/WindowTVX.h"
#include "windows/prefs/ccDebugSettings.h"

namespace {

// The values double as tab indexes, passed to Caption() and widget() of the tab panel, so their
// order must stay that of the tabs.
enum Page { kGeneral, kAppStore, kErrors, kDebugging, kWeb };

// The order is shared with BoxesInKeyOrder and with the boxes column of the opening test: index i
// means the same preference in all three, so a change in one needs the same change in the others.
const char* const kBoolKeys[] = {"EnableLiveSearch",         "ResolveFileLocationsExtensively",
                                 "AppStoreRateDontAskAgain", "HasRated",
                                 "ShowUnsupportedWarning",   "ShowDebugMenu",
                                 "WebNoticesCheckDisabled",  "ProxyEnabled"};

// Answers from a table of (constant name, translation); every other text stays untranslated.
class TableTranslator : public QTranslator {
public:
    explicit TableTranslator(std::map<std::string, std::string> table) : table_(std::move(table)) {}
    // A QTranslator with no loaded file reports itself empty, and installTranslator does not
    // accept an empty one. The texts here come from the table instead, so the answer has to be
    // false.
    bool isEmpty() const override { return false; }
    // The lookup key is the disambiguation, which carries the constant's name, and not the source
    // text. A null QString tells Qt that there is no translation, so it falls back to the source
    // text: with only kGUI_Port in the table, "Address:" stays "Address:".
    QString translate(const char* context, [[maybe_unused]] const char* sourceText,
                      const char* disambiguation, [[maybe_unused]] int n) const override {
        if (QString(context) != "ccDebugSettings" || disambiguation == nullptr) return {};
        const auto found = table_.find(disambiguation);
        return found == table_.end() ? QString() : QString::fromStdString(found->second);
    }

private:
    std::map<std::string, std::string> table_;
};

// Gives each test a fresh home directory, empty preferences and one window to put panes in. The
// tests change the store through the pane or CorePreferences and read it back through Stored() or
// PrefsOnDisk().
class DebugSettingsPaneTest : public testing::Test {
protected:
    // Both preference layers are reset before Load(), so nothing held in memory from an earlier
    // test is carried over. The home_ member already exists when this body runs, so loading
    // happens inside the temporary home.
    DebugSettingsPaneTest() {
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
        CorePreferences::Load();
        window = fw::Window::Create<WindowTVX>();
        window->SetWidth(481);
        window->SetHeight(441);
    }
    // Windows close first, while the preferences are still in place. The temporary home outlasts
    // this body, since members are destroyed after it.
    ~DebugSettingsPaneTest() override {
        testsupport::CloseAllWindows();
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
    }

    // Builds another pane in the same window at each call and opens it on the store as it stands
    // at that moment, which lets a test check what a reopened pane would show. The starting height
    // of 431 is deliberately not the window's 441, so a pane that fits itself on opening can be
    // told from one that does not.
    ccDebugSettings* OpenPane() {
        auto* pane = new ccDebugSettings(*window);
        pane->SetHeight(431);
        pane->RaiseOpen();
        return pane;
    }
    // Returns the raw text of the preferences file, so a comparison catches even a rewrite that
    // keeps the value but changes its type.
    static std::string PrefsOnDisk() {
        return testsupport::ReadFile(
            platform::Preferences::DomainFile(CorePreferences::kAppDomain));
    }
    // Reads the key as a Variant, with its stored type and without a default: an absent key comes
    // back as nil. The pane's fields cannot show this difference, as they display "80" for a
    // missing port.
    static fw::Variant Stored(const std::string& key) {
        platform::Preferences handle;
        return CorePreferences::AppGetKeyTVX(handle, CorePreferences::kAppDomain, key);
    }
    // sendEvent delivers at once and leaves the events with the caller, so they can live on the
    // stack and the store can be checked as soon as this returns. Qt does not pass key events on
    // to a disabled widget, so the field has to be enabled first.
    static void Type(TextFieldUndo& field, int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&field, &release);
    }
    static void TypeText(TextFieldUndo& field, const std::string& text) {
        // Qt's codes for letters and digits equal the upper-case ASCII codes: 'p' is sent as key
        // 80, the code of 'P', while the text keeps the lower-case letter to be inserted.
        for (const char c : text) Type(field, QChar(c).toUpper().unicode(), QString(QChar(c)));
    }
    static void Erase(TextFieldUndo& field) {
        // With everything selected, one Backspace empties the field in a single edit, so no
        // shortened value such as "808" is stored on the way.
        field.selectAll();
        Type(field, Qt::Key_Backspace, "");
    }

    // Being a member, the home is set up before the constructor body loads preferences and removed
    // only after the destructor body has run.
    testsupport::TempHome home_;
    WindowTVX* window = nullptr;
};

// Lists the boxes so that index i belongs to kBoolKeys[i].
std::vector<CheckboxTVX*> BoxesInKeyOrder(const ccDebugSettings& pane) {
    return {pane.chkEnableLiveSearch(),         pane.chkResolveFileLocationsExtensively(),
            pane.chkAppStoreRateDontAskAgain(), pane.chkAppStoreRateHasRated(),
            pane.chkShowUnsupportedWarning(),   pane.chkShowDebugMenu(),
            pane.chkWebNoticesCheckDisabled(),  pane.chkEnableProxy()};
}

// The two cases share one store, so the empty one must come first; the second fills the store
// before opening its pane.
TEST_F(DebugSettingsPaneTest, OpeningShowsTheStoreAndWritesNothing) {
    struct Case {
        const char* what;
        bool fill;  // every Boolean the opposite of its default, a proxy set
        std::vector<bool> boxes;
        bool fieldsEnabled;
        const char* address;
        const char* port;
    };
    const Case cases[] = {
        {"empty store: the defaults",
         false,
         {true, false, false, false, true, false, false, false},
         false,
         "",
         "80"},
        {"everything stored",
         true,
         {false, true, true, true, false, true, true, true},
         true,
         "proxy.example.net",
         "3128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fill) {
            for (size_t i = 0; i < std::size(kBoolKeys); ++i)
                CorePreferences::SetPrefsValue(kBoolKeys[i], c.boxes[i], false);
            CorePreferences::SetPrefsValue("ProxyAddress", c.address);
            // The field must show this as "3128", without a decimal part, and opening must not
            // turn the stored number into text.
            CorePreferences::SetPrefsValue("ProxyPort", 3128.0, false);  // a number, not a text
        }
        // Taken after the store is filled and before the pane exists, so any write made while the
        // controls are being filled shows up as a difference.
        const std::string before = PrefsOnDisk();

        ccDebugSettings* pane = OpenPane();
        // OpenPane() set 431, so 441 proves that opening fitted the pane to the window's height.
        EXPECT_EQ(pane->Height(), 441);
        const auto boxes = BoxesInKeyOrder(*pane);
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i]->Value(), c.boxes[i]) << kBoolKeys[i];
        EXPECT_EQ(pane->txtProxyAddress()->Enabled(), c.fieldsEnabled);
        EXPECT_EQ(pane->txtProxyPort()->Enabled(), c.fieldsEnabled);
        EXPECT_EQ(pane->txtProxyAddress()->Text(), c.address);
        EXPECT_EQ(pane->txtProxyPort()->Text(), c.port);
        EXPECT_FALSE(pane->assigning_values);

        EXPECT_EQ(PrefsOnDisk(), before);
        if (c.fill) {
            EXPECT_TRUE(Stored("ProxyPort").IsNumeric());
        }
        // Holds in both cases: the "80" shown for an empty store must not be written, and the
        // stored 3128 must not come back as "3128".
        EXPECT_FALSE(Stored("ProxyPort").IsText()) << "the port keeps its type";
        delete pane;
    }
}

// Clicks the boxes one after another against an empty store, so a key that appears too early
// reveals a box wired to the wrong preference.
TEST_F(DebugSettingsPaneTest, EachCheckBoxWritesItsOwnKeyAtOnce) {
    ccDebugSettings* pane = OpenPane();
    const auto boxes = BoxesInKeyOrder(*pane);
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(kBoolKeys[i]);
        const bool was = boxes[i]->Value();
        boxes[i]->click();
        // The type is settled before BooleanValue() is read, and a key of another type or a
        // missing one ends the test.
        ASSERT_TRUE(Stored(kBoolKeys[i]).Kind() == fw::VariantKind::Boolean);
        EXPECT_EQ(Stored(kBoolKeys[i]).BooleanValue(), !was);
        EXPECT_NE(PrefsOnDisk().find(std::string("<key>") + kBoolKeys[i] + "</key>"),
                  std::string::npos)
            << "written through to disk";
        // Only later keys can still be nil, since earlier rounds have written theirs: at i = 2 the
        // keys 3 to 7 are checked.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_TRUE(Stored(kBoolKeys[j]).IsNil()) << "not yet: " << kBoolKeys[j];
        // The second click goes back to the starting value, which must be stored as such. For
        // EnableLiveSearch, whose default is true, the store goes from nil to false and then to
        // true.
        boxes[i]->click();
        EXPECT_EQ(Stored(kBoolKeys[i]).BooleanValue(), was) << "the value, not just a mark";
    }
}

// The enabled state of both fields follows the box, while their texts and stored values must
// survive switching on and off again.
TEST_F(DebugSettingsPaneTest, ProxyBoxSwitchesTheFieldsAndLeavesTheirValues) {
    CorePreferences::SetPrefsValue("ProxyAddress", "proxy.example.net");
    CorePreferences::SetPrefsValue("ProxyPort", "8080");
    ccDebugSettings* pane = OpenPane();
    // ProxyEnabled has not been stored, so its default of false leaves the fields disabled even
    // though both have values.
    ASSERT_FALSE(pane->txtProxyAddress()->Enabled());

    pane->chkEnableProxy()->click();
    EXPECT_TRUE(pane->txtProxyAddress()->Enabled());
    EXPECT_TRUE(pane->txtProxyPort()->Enabled());
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("ProxyEnabled"));

    pane->chkEnableProxy()->click();
    EXPECT_FALSE(pane->txtProxyAddress()->Enabled());
    EXPECT_FALSE(pane->txtProxyPort()->Enabled());
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("ProxyEnabled"));
    EXPECT_EQ(pane->txtProxyAddress()->Text(), "proxy.example.net");
    EXPECT_EQ(pane->txtProxyPort()->Text(), "8080");
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("ProxyAddress"), "proxy.example.net");
    EXPECT_EQ(Stored("ProxyPort").StringValue(), "8080");
}

TEST_F(DebugSettingsPaneTest, PortFieldStoresEveryKeystrokeAsTextAndEmptyRemovesIt) {
    ccDebugSettings* pane = OpenPane();
    // Enables the port field, which would otherwise receive no typed keys, and stores
    // ProxyEnabled, which the socket check at the end relies on.
    pane->chkEnableProxy()->click();
    TextFieldUndo& port = *pane->txtProxyPort();
    // The field opens with the default "80", which has to go before the digits are typed, or they
    // would be added to it.
    Erase(port);
    EXPECT_TRUE(Stored("ProxyPort").IsNil());

    std::vector<std::string> stored;
    for (const char digit : std::string("8080")) {
        // One digit per round, with the store read after each, so that a write delayed until the
        // last key would be noticed.
        TypeText(port, std::string(1, digit));
        const fw::Variant value = Stored("ProxyPort");
        ASSERT_TRUE(value.IsText());
        stored.push_back(value.StringValue());
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"8", "80", "808", "8080"}));
    // A second pane reads the store afresh, while port still refers to the field in the first one.
    EXPECT_EQ(OpenPane()->txtProxyPort()->Text(), "8080");

    Erase(port);
    EXPECT_TRUE(Stored("ProxyPort").IsNil());
    // The key is gone, yet a new pane shows 80: the default is for display and is not written
    // back.
    EXPECT_EQ(OpenPane()->txtProxyPort()->Text(), "80");
    HTTPSocketTVX socket;
    // SetProxyTVX() works from the stored preferences, so the address is supplied here and the
    // missing port is the only value left to a default.
    CorePreferences::SetPrefsValue("ProxyAddress", "proxy.example.net");
    socket.SetProxyTVX();
    EXPECT_EQ(socket.HTTPProxyPort(), 80) << "the default port applies once the key is gone";
}

// Of "12a-3.4567" the letter, the dash and the dot are dropped, leaving 1234567; the limit of five
// then drops 6 and 7, which gives 12345.
TEST_F(DebugSettingsPaneTest, PortFieldTakesFiveDigitsAndNothingElse) {
    TextFieldUndo& port = *OpenPane()->txtProxyPort();
    // Enables the field directly, without clicking the proxy box, so ProxyEnabled stays unwritten.
    port.setEnabled(true);
    Erase(port);
    TypeText(port, "12a-3.4567");
    EXPECT_EQ(port.Text(), "12345");
    EXPECT_EQ(Stored("ProxyPort").StringValue(), "12345");
}

// Only a port from 1 to 65535 is stored; another keeps the last good one and the pane says why.
TEST_F(DebugSettingsPaneTest, APortOutsideItsRangeIsRefusedWithANote) {
    ccDebugSettings* pane = OpenPane();
    TextFieldUndo& port = *pane->txtProxyPort();
    port.setEnabled(true);
    const fw::Label& note = *pane->lblPortError();
    // The note carries its text from the start; only its visibility changes with the input.
    EXPECT_EQ(note.Text(), "The port must be a number from 1 to 65535.");
    struct Case {
        const char* typed;
        // Null means that the key must be absent afterwards.
        const char* stored;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"0", "8080", true}, {"65536", "8080", true},   {"99999", "8080", true},
        {"1", "1", false},   {"65535", "65535", false}, {"", nullptr, false},
    };
    for (const Case& c : cases) {
        // Each round starts from a good port, so a refused entry has a known value to keep: after
        // "65536" the store must still hold "8080", whatever the row before left there. The
        // accepted "65535" replaces it, and the empty text removes the key without a note.
        port.SetText("8080");
        port.SetText(c.typed);
        // isHidden() reports the label's own state. isVisible() would be false throughout, because
        // this test never shows the window.
        EXPECT_EQ(note.isHidden(), !c.refused) << c.typed;
        if (c.stored)
            EXPECT_EQ(Stored("ProxyPort").StringValue(), c.stored) << c.typed;
        else
            EXPECT_TRUE(Stored("ProxyPort").IsNil()) << c.typed;
    }
}

TEST_F(DebugSettingsPaneTest, EmptyingTheAddressRemovesItSoNoProxyApplies) {
    // Stored before the pane opens, so the address field comes up enabled and takes typed keys.
    CorePreferences::SetPrefsValue("ProxyEnabled", true, false);
    ccDebugSettings* pane = OpenPane();
    TextFieldUndo& address = *pane->txtProxyAddress();
    TypeText(address, "p.example");
    EXPECT_EQ(Stored("ProxyAddress").StringValue(), "p.example");
    HTTPSocketTVX socket;
    socket.SetProxyTVX();
    EXPECT_EQ(socket.HTTPProxyAddress(), "p.example");

    Erase(address);
    EXPECT_TRUE(Stored("ProxyAddress").IsNil());
    // The same socket is used again, still holding "p.example", so this call has to clear the old
    // address and not merely skip setting a new one.
    socket.SetProxyTVX();
    EXPECT_EQ(socket.HTTPProxyAddress(), "");
}

// Checks text, page and position together, row by row, at the fixture's window size of 481 by 441.
TEST_F(DebugSettingsPaneTest, ControlsShowTheirTextsAtTheirPlacesOnTheirPages) {
    ccDebugSettings* pane = OpenPane();
    window->Show();
    fw::TabPanel& tabs = *pane->tabAdvanced();
    ASSERT_EQ(tabs.PanelCount(), 5);
    std::vector<std::string> names;
    for (int64_t i = 0; i < tabs.PanelCount(); ++i) names.push_back(tabs.Caption(i));
    EXPECT_EQ(names, (std::vector<std::string>{"General", "Rating", "Errors", "Debugging", "Web"}));
    EXPECT_EQ(tabs.Value(), kGeneral);

    struct Case {
        fw::Control* control;
        std::string text;
        Page page;
        QRect place;  // in the pane
    };
    // Positions count from the pane's top left corner. The full-width rows end at x = 449 (32 +
    // 417, 52 + 397, 53 + 396), as does the port field (391 + 58), while the rows of the Errors
    // page end at 448.
    const Case cases[] = {
        {pane->chkEnableLiveSearch(), "Live search", kGeneral, {32, 47, 417, 20}},
        {pane->lblSmallInfo(0),
         "When searching a list will search live instead of waiting for the enter key to be "
         "pressed.",
         kGeneral,
         {52, 71, 397, 28}},
        {pane->chkResolveFileLocationsExtensively(),
         "Resolve file locations extensively",
         kGeneral,
         {32, 103, 417, 20}},
        {pane->lblSmallInfo(1),
         "Will go above and beyond the call of duty when trying to locate files. Will mount "
         "disks, connect to servers, etc. to try and find them.",
         kGeneral,
         {52, 127, 397, 28}},
        {pane->chkAppStoreRateDontAskAgain(),
         "Do not ask to rate product again",
         kAppStore,
         {32, 47, 417, 20}},
        {pane->lblSmallInfo(5),
         "Will no longer ask the user to rate the product after a period of time passes.",
         kAppStore,
         {52, 71, 397, 28}},
        {pane->chkAppStoreRateHasRated(),
         "User has rated this product",
         kAppStore,
         {32, 103, 417, 20}},
        {pane->lblSmallInfo(6),
         "If the user has clicked the button to rate this app. Enabling this feature will "
         "prevent the prompt from being shown again.",
         kAppStore,
         {52, 127, 397, 28}},
        {pane->chkShowUnsupportedWarning(),
         "Alert if being run on an unsupported system",
         kErrors,
         {32, 47, 416, 20}},
        {pane->lblSmallInfo(12),
         "Will display a warning if the application is being run on an operating system which "
         "is not officially supported.",
         kErrors,
         {52, 71, 396, 28}},
        {pane->chkShowDebugMenu(), "Debugging mode", kDebugging, {32, 47, 417, 20}},
        {pane->lblSmallInfo(13),
         "May require a restart. Will show more errors and log more detail to the system "
         "console and show this panel in Preferences. Additionally, a Debug menu might be "
         "shown.",
         kDebugging,
         {52, 71, 397, 42}},
        {pane->chkWebNoticesCheckDisabled(),
         "Disable checking for web notices",
         kWeb,
         {32, 47, 417, 20}},
        {pane->lblSmallInfo(3),
         "Prevents pinging our web server for important announcements that are displayed to "
         "the user.",
         kWeb,
         {53, 71, 396, 28}},
        {pane->chkEnableProxy(), "Enable proxy support for HTTP Sockets", kWeb, {32, 103, 417, 20}},
        {pane->lblSmallInfo(14),
         "Used when checking for web notices, software updates, reporting bugs, and virtually "
         "any other time this product needs to connect to the web.",
         kWeb,
         {53, 127, 396, 28}},
        {pane->lblBigInfo(2), "Address:", kWeb, {53, 170, 60, 17}},
        {pane->txtProxyAddress(), "", kWeb, {121, 167, 217, 22}},
        {pane->lblBigInfo(3), "Port:", kWeb, {350, 170, 33, 17}},
        {pane->txtProxyPort(), "80", kWeb, {391, 167, 58, 22}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control, nullptr);
        SCOPED_TRACE(c.control->Name + " " + std::to_string(c.control->Index));
        std::string text;
        // Each control class has its own accessor for its text. A control of some other class
        // would leave the string empty and fail unless its row expects an empty text.
        if (auto* box = dynamic_cast<CheckboxTVX*>(c.control))
            text = box->Caption();
        else if (auto* label = dynamic_cast<fw::Label*>(c.control))
            text = label->Text();
        else if (auto* field = dynamic_cast<TextFieldUndo*>(c.control))
            text = field->Text();
        EXPECT_EQ(text, c.text);
        // Controls must be direct children of their page, since this compares the immediate parent
        // only.
        EXPECT_EQ(c.control->Widget()->parentWidget(), tabs.widget(c.page));
        const QWidget* widget = c.control->Widget();
        // mapTo() adds up the offsets of the page and the tab panel, so the numbers stay
        // comparable between pages; it needs the pane to be an ancestor of the control.
        EXPECT_EQ(QRect(widget->mapTo(pane, QPoint(0, 0)), widget->size()), c.place);
    }
    // The label indexes have gaps, and asking for an unused one gives null, not a neighbouring
    // label.
    EXPECT_EQ(pane->lblSmallInfo(2), nullptr);
}

TEST_F(DebugSettingsPaneTest, WiderPaneWidensTheTextsAndKeepsThePortAtTheRight) {
    ccDebugSettings* pane = OpenPane();
    window->Show();
    // The window was made 481 wide, so the pane gains 40. Info texts and the address field grow by
    // that much (397 to 437, 217 to 257), the port and its label move by it (391 to 431, 350 to
    // 390), and the check box and the "Address:" label stay as they were.
    pane->SetWidth(521);
    struct Case {
        fw::Control* control;
        int64_t left;
        int64_t width;
    };
    const Case cases[] = {
        {pane->chkEnableLiveSearch(), 32, 417}, {pane->lblSmallInfo(0), 52, 437},
        {pane->lblSmallInfo(14), 53, 436},      {pane->lblBigInfo(2), 53, 60},
        {pane->txtProxyAddress(), 121, 257},    {pane->lblBigInfo(3), 390, 33},
        {pane->txtProxyPort(), 431, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name + " " + std::to_string(c.control->Index));
        EXPECT_EQ(c.control->Widget()->mapTo(pane, QPoint(0, 0)).x(), c.left);
        EXPECT_EQ(c.control->Width(), c.width);
    }
}

TEST_F(DebugSettingsPaneTest, WebTabFocusGoesDownTheBoxesThenAddressThenPort) {
    ccDebugSettings* pane = OpenPane();
    pane->chkEnableProxy()->SetValue(true);
    QWidget* page = pane->tabAdvanced()->widget(kWeb);
    std::vector<QWidget*> order;
    QWidget* at = pane->chkWebNoticesCheckDisabled();
    // Qt's focus chain is a ring, so the walk ends on coming back to the first box. The test sits
    // at the bottom because start and end are the same widget.
    do {
        // The chain also runs through widgets outside this page and ones that Tab skips, such as
        // labels; both are left out of the order.
        if (at->parentWidget() == page && (at->focusPolicy() & Qt::TabFocus)) order.push_back(at);
        at = at->nextInFocusChain();
    } while (at != pane->chkWebNoticesCheckDisabled());
    EXPECT_EQ(order,
              (std::vector<QWidget*>{pane->chkWebNoticesCheckDisabled(), pane->chkEnableProxy(),
                                     pane->txtProxyAddress(), pane->txtProxyPort()}));
}

// A pane takes its texts when it is built, whereas kGUI_Port() looks its text up at each call.
// Installing and then removing a translator between two panes shows both.
TEST_F(DebugSettingsPaneTest, TextsFollowTheTranslationsPresentAtEachBuild) {
    // Only two names are in the table, so the same pane must mix translated texts with
    // untranslated ones.
    TableTranslator partial({{"kGUI_Web", "Netz"}, {"kGUI_Port", "Anschluss:"}});
    QCoreApplication::installTranslator(&partial);
    ccDebugSettings* translated = OpenPane();
    EXPECT_EQ(translated->tabAdvanced()->Caption(kWeb), "Netz");
    EXPECT_EQ(translated->lblBigInfo(3)->Text(), "Anschluss:");
    EXPECT_EQ(translated->tabAdvanced()->Caption(kGeneral), "General");
    EXPECT_EQ(translated->lblBigInfo(2)->Text(), "Address:");
    EXPECT_EQ(ccDebugSettings::kGUI_Port(), "Anschluss:");

    QCoreApplication::removeTranslator(&partial);
    EXPECT_EQ(ccDebugSettings::kGUI_Port(), "Port:");
    // Built after the removal, so it shows the source texts again while the first pane is still
    // open with the old ones.
    ccDebugSettings* rebuilt = OpenPane();
    EXPECT_EQ(rebuilt->tabAdvanced()->Caption(kWeb), "Web");
    EXPECT_EQ(rebuilt->lblBigInfo(3)->Text(), "Port:");
    EXPECT_EQ(translated->lblBigInfo(3)->Text(), "Anschluss:") << "a built pane keeps its texts";
}

}  // namespace
