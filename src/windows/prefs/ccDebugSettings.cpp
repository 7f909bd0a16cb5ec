/*
 * Shows a tabbed pane of settings and writes each change to the preferences as it is made, with no
 * separate save step. The constructor builds the controls and then connects them; Open sets the
 * height and has LoadSettings fill them from the preferences. From then on a control's event runs
 * its handler, which ends in StoreCheckBox or StoreProxyText under the same key the value was read
 * from. The flag assigning_values joins both directions: while LoadSettings holds it up, the store
 * methods return without writing.
 */
#include "windows/prefs/ccDebugSettings.h"

#include <QCoreApplication>
#include <QString>

#include "core/CorePreferences.h"
#include "fw/Colors.h"
#include "fw/Label.h"
#include "fw/TabPanel.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/text/TextFieldUndo.h"

namespace {

// The positions in BuildControls are given for a pane of this size. The tab panel spans 20 to 461
// across and 6 to 421 down, which leaves 20 free at the right and at the bottom.
constexpr int64_t kDesignWidth = 481;
constexpr int64_t kDesignHeight = 441;
constexpr int64_t kCheckBoxHeight = 20;
constexpr int64_t kProxyRowTop = 167;
// Three below the field's top, so that a 17 high label and a 22 high field share nearly the same
// middle: 178.5 against 178.
constexpr int64_t kProxyLabelTop = 170;
constexpr int64_t kProxyFieldHeight = 22;
constexpr int64_t kFieldLabelHeight = 17;
constexpr const char* kTranslationContext = "ccDebugSettings";

// Each key is used twice, in LoadSettings and in the handler of its control. Both must name the
// same constant, or a changed setting would come back with its old value; a changed text loses the
// value already saved.
constexpr const char* kLiveSearchKey = "EnableLiveSearch";
constexpr const char* kResolveFileLocationsKey = "ResolveFileLocationsExtensively";
constexpr const char* kRateDontAskAgainKey = "AppStoreRateDontAskAgain";
constexpr const char* kHasRatedKey = "HasRated";
constexpr const char* kUnsupportedWarningKey = "ShowUnsupportedWarning";
constexpr const char* kDebugMenuKey = "ShowDebugMenu";
constexpr const char* kWebNoticesDisabledKey = "WebNoticesCheckDisabled";
constexpr const char* kProxyEnabledKey = "ProxyEnabled";
constexpr const char* kProxyAddressKey = "ProxyAddress";
constexpr const char* kProxyPortKey = "ProxyPort";

// This caption, the two help texts and the port error go to their controls as written, without
// passing through Localized.
const char* const kWebNoticesCaption = "Disable checking for web notices";
const char* const kWebNoticesHelp =
    "Prevents pinging our web server for important announcements that are displayed to the "
    "user.";
const char* const kProxyHelp =
    "Used when checking for web notices, software updates, reporting bugs, and virtually any "
    "other time this product needs to connect to the web.";

const char* const kPortError = "The port must be a number from 1 to 65535.";

// The toolkit's translation of the text, looked up under the class and the constant's name;
// the English text itself where no installed translation has that entry.
std::string Localized(const char* constantName, const char* englishDefault) {
    // Qt finds an entry by context, English text and the constant's name together, so rewording an
    // English default also parts it from its existing translation.
    return QCoreApplication::translate(kTranslationContext, englishDefault, constantName)
        .toStdString();
}

// Whole numbers without a decimal point or an exponent ("80", "8080").
std::string PortText(double port) {
    // Fifteen significant digits are enough for any port to be written out in full: 8080.0 becomes
    // "8080".
    return QString::number(port, 'g', 15).toStdString();
}

}  // namespace

// These texts are functions so that the lookup happens at the call, when a translation can already
// be installed; a constant would be fixed at program start. BuildControls takes each text once, so
// a language installed later doesn't change a pane that is already built.
std::string ccDebugSettings::kGUI_General() {
    return Localized("kGUI_General", "General");
}
std::string ccDebugSettings::kGUI_AppStore() {
    return Localized("kGUI_AppStore", "Rating");
}
std::string ccDebugSettings::kGUI_Errors() {
    return Localized("kGUI_Errors", "Errors");
}
std::string ccDebugSettings::kGUI_Debugging() {
    return Localized("kGUI_Debugging", "Debugging");
}
std::string ccDebugSettings::kGUI_Web() {
    return Localized("kGUI_Web", "Web");
}
std::string ccDebugSettings::kGUI_LiveSearch() {
    return Localized("kGUI_LiveSearch", "Live search");
}
std::string ccDebugSettings::kGUI_LiveSearchHelp() {
    return Localized("kGUI_LiveSearchHelp",
                     "When searching a list will search live instead of waiting for the enter "
                     "key to be pressed.");
}
std::string ccDebugSettings::kGUI_ResolveFileLocationsExtensively() {
    return Localized("kGUI_ResolveFileLocationsExtensively", "Resolve file locations extensively");
}
std::string ccDebugSettings::kGUI_ResolveFileLocationsExtensivelyHelp() {
    return Localized("kGUI_ResolveFileLocationsExtensivelyHelp",
                     "Will go above and beyond the call of duty when trying to locate files. Will "
                     "mount disks, connect to servers, etc. to try and find them.");
}
std::string ccDebugSettings::kGUI_DoNotAskRateAgain() {
    return Localized("kGUI_DoNotAskRateAgain", "Do not ask to rate product again");
}
std::string ccDebugSettings::kGUI_DoNotAskRateAgainHelp() {
    return Localized("kGUI_DoNotAskRateAgainHelp",
                     "Will no longer ask the user to rate the product after a period of time "
                     "passes.");
}
std::string ccDebugSettings::kGUI_UserHasRatedAppStore() {
    return Localized("kGUI_UserHasRatedAppStore", "User has rated this product");
}
std::string ccDebugSettings::kGUI_UserHasRatedAppStoreHelp() {
    return Localized("kGUI_UserHasRatedAppStoreHelp",
                     "If the user has clicked the button to rate this app. "
                     "Enabling this feature will prevent the prompt from being shown again.");
}
std::string ccDebugSettings::kGUI_AlertUnsupported() {
    return Localized("kGUI_AlertUnsupported", "Alert if being run on an unsupported system");
}
std::string ccDebugSettings::kGUI_AlertUnsupportedHelp() {
    return Localized("kGUI_AlertUnsupportedHelp",
                     "Will display a warning if the application is being run on an operating "
                     "system which is not officially supported.");
}
std::string ccDebugSettings::kGUI_DebuggingMode() {
    return Localized("kGUI_DebuggingMode", "Debugging mode");
}
std::string ccDebugSettings::kGUI_DebuggingModeHelp() {
    return Localized("kGUI_DebuggingModeHelp",
                     "May require a restart. Will show more errors and log more detail to the "
                     "system console and show this panel in Preferences. Additionally, a Debug "
                     "menu might be shown.");
}
std::string ccDebugSettings::kGUI_EnableProxies() {
    return Localized("kGUI_EnableProxies", "Enable proxy support for HTTP Sockets");
}
std::string ccDebugSettings::kGUI_Address() {
    return Localized("kGUI_Address", "Address:");
}
std::string ccDebugSettings::kGUI_Port() {
    return Localized("kGUI_Port", "Port:");
}

ccDebugSettings::ccDebugSettings(fw::ControlOwner& owner, fw::Control* parent)
    : ContainerTVX(owner, parent) {
    // Keeps the position and takes only the design size. This comes before BuildControls, whose
    // fixed positions and edge locks assume a pane of that size.
    SetBounds(Left(), Top(), kDesignWidth, kDesignHeight);
    // Qt then doesn't fill the pane with its own background colour, so what lies behind it shows
    // through.
    setAutoFillBackground(false);
    BuildControls();
    ConnectEvents();
}

// The creation order is also the order in which the keyboard focus walks a page.
void ccDebugSettings::BuildControls() {
    tabAdvanced_ = new fw::TabPanel(*this);
    tabAdvanced_->Name = "tabAdvanced";
    // The captions are split at the carriage returns, one tab each. PlaceOnPage hands a Page value
    // straight to the tab panel, so this order and that of the Page values must agree.
    tabAdvanced_->SetTabs(kGUI_General() + '\r' + kGUI_AppStore() + '\r' + kGUI_Errors() + '\r' +
                          kGUI_Debugging() + '\r' + kGUI_Web());
    // Has to be set before any control goes on a page, because PlaceOnPage subtracts the panel's
    // left and top.
    tabAdvanced_->SetBounds(20, 6, 441, 415);
    tabAdvanced_->SetLocks(true, true, true, false);

    chkEnableLiveSearch_ =
        MakeCheckBox("chkEnableLiveSearch", kGUI_LiveSearch(), kGeneral, 32, 47, 417);
    // The first number is the label's index, by which lblSmallInfo finds it among labels of one
    // name. It needn't follow the order of creation, but must not be used twice. Help texts stand
    // 24 below the top of their box, here 47 + 24 = 71.
    MakeSmallInfo(0, kGUI_LiveSearchHelp(), kGeneral, 52, 71, 397, 28);
    chkAppStoreRateDontAskAgain_ = MakeCheckBox("chkAppStoreRateDontAskAgain",
                                                kGUI_DoNotAskRateAgain(), kAppStore, 32, 47, 417);
    chkAppStoreRateHasRated_ = MakeCheckBox("chkAppStoreRateHasRated", kGUI_UserHasRatedAppStore(),
                                            kAppStore, 32, 103, 417);
    MakeSmallInfo(1, kGUI_ResolveFileLocationsExtensivelyHelp(), kGeneral, 52, 127, 397, 28);
    chkResolveFileLocationsExtensively_ =
        MakeCheckBox("chkResolveFileLocationsExtensively", kGUI_ResolveFileLocationsExtensively(),
                     kGeneral, 32, 103, 417);
    chkShowUnsupportedWarning_ =
        MakeCheckBox("chkShowUnsupportedWarning", kGUI_AlertUnsupported(), kErrors, 32, 47, 416);
    MakeSmallInfo(12, kGUI_AlertUnsupportedHelp(), kErrors, 52, 71, 396, 28);
    MakeSmallInfo(5, kGUI_DoNotAskRateAgainHelp(), kAppStore, 52, 71, 397, 28);
    MakeSmallInfo(6, kGUI_UserHasRatedAppStoreHelp(), kAppStore, 52, 127, 397, 28);
    chkShowDebugMenu_ =
        MakeCheckBox("chkShowDebugMenu", kGUI_DebuggingMode(), kDebugging, 32, 47, 417);
    // The longest of the help texts, hence 42 high where the others have 28.
    MakeSmallInfo(13, kGUI_DebuggingModeHelp(), kDebugging, 52, 71, 397, 42);
    MakeSmallInfo(3, kWebNoticesHelp, kWeb, 53, 71, 396, 28);
    chkWebNoticesCheckDisabled_ =
        MakeCheckBox("chkWebNoticesCheckDisabled", kWebNoticesCaption, kWeb, 32, 47, 417);
    chkEnableProxy_ = MakeCheckBox("chkEnableProxy", kGUI_EnableProxies(), kWeb, 32, 103, 417);

    // The proxy row runs from 53 to 449: label to 113, address field 121 to 338, port label 350 to
    // 383, port field from 391. The address field is locked at both sides and takes up a change in
    // width, while the port's label and field move with the right edge.
    MakeBigInfo(2, kGUI_Address(), 53, 60)->SetLocks(true, true, false, false);
    txtProxyAddress_ = MakeProxyField("txtProxyAddress", 121, 217);
    txtProxyAddress_->SetLocks(true, true, true, false);
    MakeBigInfo(3, kGUI_Port(), 350, 33)->SetLocks(false, true, true, false);
    txtProxyPort_ = MakeProxyField("txtProxyPort", 391, 58);
    // Five characters are enough for 65535 but also let 70000 in, so the range is still checked on
    // each change of the text.
    txtProxyPort_->SetLimitText(5);
    txtProxyPort_->SetMask("#####");
    txtProxyPort_->SetLocks(false, true, true, false);
    MakeSmallInfo(14, kProxyHelp, kWeb, 53, 127, 396, 28);
    lblPortError_ = new fw::Label(*this);
    lblPortError_->Name = "lblPortError";
    lblPortError_->SetText(kPortError);
    // The top is 167 + 22 + 6 = 195, just under the proxy row. The width of 328 reaches from the
    // address field's left at 121 to the port field's right end at 449, and the right alignment
    // puts the message below the port.
    PlaceOnPage(*lblPortError_, kWeb, 121, kProxyRowTop + kProxyFieldHeight + 6, 328,
                kFieldLabelHeight);
    lblPortError_->SetTextFont("SmallSystem");
    lblPortError_->SetTextColor(fw::Colors::RGB(0xC0, 0, 0));
    lblPortError_->SetTextAlignment(fw::Label::Alignment::Right);
    lblPortError_->SetLocks(true, true, true, false);
    lblPortError_->SetVisible(false);
}

// Callers give positions in the pane's coordinates, but a control on a page is placed relative to
// that page, so the panel's position and the page's origin are taken off. With an origin of (4,
// 24), a box meant for (32, 47) is set to 32 - 20 - 4 = 8 and 47 - 6 - 24 = 17.
void ccDebugSettings::PlaceOnPage(fw::Control& control, Page page, int64_t left, int64_t top,
                                  int64_t width, int64_t height) {
    tabAdvanced_->PlaceOnPage(control, page);
    const QPoint origin = tabAdvanced_->PageOrigin();
    control.SetBounds(left - tabAdvanced_->Left() - origin.x(),
                      top - tabAdvanced_->Top() - origin.y(), width, height);
}

CheckboxTVX* ccDebugSettings::MakeCheckBox(const char* name, const std::string& caption, Page page,
                                           int64_t left, int64_t top, int64_t width) {
    auto* box = new CheckboxTVX(*this);
    box->Name = name;
    box->SetCaption(caption);
    PlaceOnPage(*box, page, left, top, width, kCheckBoxHeight);
    box->SetLocks(true, true, false, false);
    return box;
}

void ccDebugSettings::MakeSmallInfo(int64_t index, const std::string& text, Page page, int64_t left,
                                    int64_t top, int64_t width, int64_t height) {
    auto* label = new fw::Label(*this);
    label->Name = "lblSmallInfo";
    label->Index = index;
    label->SetText(text);
    PlaceOnPage(*label, page, left, top, width, height);
    label->SetTextFont("SmallSystem");
    label->SetTextColor(fw::Colors::RGB(0, 0, 0));
    label->SetMultiline(true);
    label->SetLocks(true, true, true, false);
}

// Returned to the caller because the two labels need different locks: Address stays at the left,
// Port goes with the right edge.
fw::Label* ccDebugSettings::MakeBigInfo(int64_t index, const std::string& text, int64_t left,
                                        int64_t width) {
    auto* label = new fw::Label(*this);
    label->Name = "lblBigInfo";
    label->Index = index;
    label->SetText(text);
    PlaceOnPage(*label, kWeb, left, kProxyLabelTop, width, kFieldLabelHeight);
    label->SetTextColor(fw::Colors::RGB(0, 0, 0));
    label->SetTextAlignment(fw::Label::Alignment::Center);
    return label;
}

// Disabled until the proxy box turns them on.
TextFieldUndo* ccDebugSettings::MakeProxyField(const char* name, int64_t left, int64_t width) {
    auto* field = new TextFieldUndo(*this);
    field->Name = name;
    PlaceOnPage(*field, kWeb, left, kProxyRowTop, width, kProxyFieldHeight);
    // Agrees with an unticked proxy box, so box and fields match even before the box has raised
    // its first Action.
    field->SetEnabled(false);
    return field;
}

void ccDebugSettings::ConnectEvents() {
    struct Binding {
        CheckboxTVX* box;
        void (ccDebugSettings::*handler)(CheckboxTVX&);
    };
    // A new check box needs a row here and one in the table of LoadSettings; without the first its
    // clicks are not stored, without the second it doesn't show the saved value.
    const Binding bindings[] = {
        {chkEnableLiveSearch_, &ccDebugSettings::chkEnableLiveSearch_Action},
        {chkResolveFileLocationsExtensively_,
         &ccDebugSettings::chkResolveFileLocationsExtensively_Action},
        {chkAppStoreRateDontAskAgain_, &ccDebugSettings::chkAppStoreRateDontAskAgain_Action},
        {chkAppStoreRateHasRated_, &ccDebugSettings::chkAppStoreRateHasRated_Action},
        {chkShowUnsupportedWarning_, &ccDebugSettings::chkShowUnsupportedWarning_Action},
        {chkShowDebugMenu_, &ccDebugSettings::chkShowDebugMenu_Action},
        {chkWebNoticesCheckDisabled_, &ccDebugSettings::chkWebNoticesCheckDisabled_Action},
        {chkEnableProxy_, &ccDebugSettings::chkEnableProxy_Action},
    };
    for (const Binding& binding : bindings) {
        // Box and handler are copied into the lambda by value: it is called long after this loop
        // and the local table are gone, and a reference to the binding would dangle.
        CheckboxTVX* box = binding.box;
        auto handler = binding.handler;
        box->Action.Handle([this, box, handler] { (this->*handler)(*box); });
    }
    txtProxyAddress_->TextChange.Handle([this] { txtProxyAddress_TextChange(*txtProxyAddress_); });
    txtProxyPort_->TextChange.Handle([this] { txtProxyPort_TextChange(*txtProxyPort_); });
}

fw::Label* ccDebugSettings::lblSmallInfo(int64_t index) const {
    // The cast gives null when the control found is not a label, so the caller has to check the
    // result.
    return dynamic_cast<fw::Label*>(FindControl("lblSmallInfo", index));
}

fw::Label* ccDebugSettings::lblBigInfo(int64_t index) const {
    return dynamic_cast<fw::Label*>(FindControl("lblBigInfo", index));
}

void ccDebugSettings::Open() {
    SetHeight(kDesignHeight);
    LoadSettings();
}

void ccDebugSettings::LoadSettings() {
    // The earlier value is put back at the end instead of false, so a call made while the guard is
    // already up doesn't lower it for its caller.
    const bool before = assigning_values;
    assigning_values = true;
    const struct {
        CheckboxTVX* box;
        const char* key;
    } boxes[] = {
        {chkEnableLiveSearch_, kLiveSearchKey},
        {chkResolveFileLocationsExtensively_, kResolveFileLocationsKey},
        {chkWebNoticesCheckDisabled_, kWebNoticesDisabledKey},
        {chkAppStoreRateDontAskAgain_, kRateDontAskAgainKey},
        {chkAppStoreRateHasRated_, kHasRatedKey},
        {chkShowUnsupportedWarning_, kUnsupportedWarningKey},
        {chkShowDebugMenu_, kDebugMenuKey},
        {chkEnableProxy_, kProxyEnabledKey},
    };
    for (const auto& entry : boxes) {
        // Setting a value here can run the box's handler just as a click does; the raised guard
        // keeps that from writing the value straight back.
        entry.box->SetValue(CorePreferences::GetPrefsBoolValue(entry.key, "", false));
    }
    txtProxyAddress_->SetText(CorePreferences::GetPrefsStrValue(kProxyAddressKey));
    // The port is read as a number here, although StoreProxyText hands it over as the field's
    // text.
    txtProxyPort_->SetText(PortText(CorePreferences::GetPrefsNumberValue(kProxyPortKey)));
    assigning_values = before;
}

void ccDebugSettings::StoreCheckBox(const CheckboxTVX& box, const char* key) const {
    if (assigning_values) return;
    CorePreferences::SetPrefsValue(key, box.Value(), false);
}

void ccDebugSettings::StoreProxyText(const TextFieldUndo& field, const char* key) const {
    if (assigning_values) return;
    CorePreferences::SetPrefsValue(key, field.Text());
}

// The handlers from here to chkWebNoticesCheckDisabled_Action differ only in their key, and that
// key must be the one paired with the same box in LoadSettings.
void ccDebugSettings::chkEnableLiveSearch_Action(CheckboxTVX& box) {
    StoreCheckBox(box, kLiveSearchKey);
}
void ccDebugSettings::chkResolveFileLocationsExtensively_Action(CheckboxTVX& box) {
    StoreCheckBox(box, kResolveFileLocationsKey);
}
void ccDebugSettings::chkAppStoreRateDontAskAgain_Action(CheckboxTVX& box) {
    StoreCheckBox(box, kRateDontAskAgainKey);
}
void ccDebugSettings::chkAppStoreRateHasRated_Action(CheckboxTVX& box) {
    StoreCheckBox(box, kHasRatedKey);
}
void ccDebugSettings::chkShowUnsupportedWarning_Action(CheckboxTVX& box) {
    StoreCheckBox(box, kUnsupportedWarningKey);
}
void ccDebugSettings::chkShowDebugMenu_Action(CheckboxTVX& box) {
    StoreCheckBox(box, kDebugMenuKey);
}
// Ticked means that the check is off. The value is stored as it stands, since the key has the same
// negative sense.
void ccDebugSettings::chkWebNoticesCheckDisabled_Action(CheckboxTVX& box) {
    StoreCheckBox(box, kWebNoticesDisabledKey);
}

// The fields follow the box also while the pane fills its controls, so that they open enabled
// exactly when the proxy is.
void ccDebugSettings::chkEnableProxy_Action(CheckboxTVX& box) {
    // Switching the proxy off only disables the fields; the stored address and port are kept for
    // the next time it is switched on.
    txtProxyAddress_->SetEnabled(box.Value());
    txtProxyPort_->SetEnabled(box.Value());
    StoreCheckBox(box, kProxyEnabledKey);
}

void ccDebugSettings::txtProxyAddress_TextChange(TextFieldUndo& field) {
    StoreProxyText(field, kProxyAddressKey);
}
// A port outside 1-65535 is never stored: the field says so and the last good port stays.
void ccDebugSettings::txtProxyPort_TextChange(TextFieldUndo& field) {
    const std::string text = field.Text();
    // An empty field counts as valid, so the port can be cleared. The test runs on each change:
    // typing 70000 into an empty field stores 7, 70, 700 and 7000, then shows the error, and 7000
    // stays stored.
    const bool valid = text.empty() || IsPort(text);
    // Not behind the guard, so the message also follows a port that LoadSettings puts into the
    // field.
    lblPortError_->SetVisible(!valid);
    if (valid) StoreProxyText(field, kProxyPortKey);
}

bool ccDebugSettings::IsPort(const std::string& text) {
    bool whole = false;
    // The flag turns false for an empty text, for letters and for a number too large for an int,
    // so those fail before the range counts. "0" and "65536" convert well and are turned down by
    // the range.
    const int port = QString::fromStdString(text).toInt(&whole);
    return whole && port >= 1 && port <= 65535;
}
