// The preferences window's pane of advanced settings: live search, file locations, the rating
// prompt, the unsupported-system warning, debugging, web notices and the HTTP proxy, on five
// tabs. Each control writes its preference the moment it changes; the pane acts on none of them
// itself, their readers elsewhere do.
#pragma once

#include <cstdint>
#include <string>

#include "ui/window/ContainerTVX.h"

namespace fw {
class Label;
class TabPanel;
}  // namespace fw
class CheckboxTVX;
class TextFieldUndo;

class ccDebugSettings : public ContainerTVX {
public:
    explicit ccDebugSettings(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    fw::TabPanel* tabAdvanced() const { return tabAdvanced_; }
    CheckboxTVX* chkEnableLiveSearch() const { return chkEnableLiveSearch_; }
    CheckboxTVX* chkResolveFileLocationsExtensively() const {
        return chkResolveFileLocationsExtensively_;
    }
    CheckboxTVX* chkAppStoreRateDontAskAgain() const { return chkAppStoreRateDontAskAgain_; }
    CheckboxTVX* chkAppStoreRateHasRated() const { return chkAppStoreRateHasRated_; }
    CheckboxTVX* chkShowUnsupportedWarning() const { return chkShowUnsupportedWarning_; }
    CheckboxTVX* chkShowDebugMenu() const { return chkShowDebugMenu_; }
    CheckboxTVX* chkWebNoticesCheckDisabled() const { return chkWebNoticesCheckDisabled_; }
    CheckboxTVX* chkEnableProxy() const { return chkEnableProxy_; }
    TextFieldUndo* txtProxyAddress() const { return txtProxyAddress_; }
    TextFieldUndo* txtProxyPort() const { return txtProxyPort_; }
    fw::Label* lblPortError() const { return lblPortError_; }
    // The members of the pane's two label groups; nullptr for an index the pane does not hold.
    fw::Label* lblSmallInfo(int64_t index) const;
    fw::Label* lblBigInfo(int64_t index) const;

    // Fills the controls from the stored settings without writing any of them back.
    void LoadSettings();

    void chkEnableLiveSearch_Action(CheckboxTVX& box);
    void chkResolveFileLocationsExtensively_Action(CheckboxTVX& box);
    void chkAppStoreRateDontAskAgain_Action(CheckboxTVX& box);
    void chkAppStoreRateHasRated_Action(CheckboxTVX& box);
    void chkShowUnsupportedWarning_Action(CheckboxTVX& box);
    void chkShowDebugMenu_Action(CheckboxTVX& box);
    void chkWebNoticesCheckDisabled_Action(CheckboxTVX& box);
    void chkEnableProxy_Action(CheckboxTVX& box);
    void txtProxyAddress_TextChange(TextFieldUndo& field);
    void txtProxyPort_TextChange(TextFieldUndo& field);

    // The pane's localisable texts, looked up anew at every call.
    static std::string kGUI_General();
    static std::string kGUI_AppStore();
    static std::string kGUI_Errors();
    static std::string kGUI_Debugging();
    static std::string kGUI_Web();
    static std::string kGUI_LiveSearch();
    static std::string kGUI_LiveSearchHelp();
    static std::string kGUI_ResolveFileLocationsExtensively();
    static std::string kGUI_ResolveFileLocationsExtensivelyHelp();
    static std::string kGUI_DoNotAskRateAgain();
    static std::string kGUI_DoNotAskRateAgainHelp();
    static std::string kGUI_UserHasRatedAppStore();
    static std::string kGUI_UserHasRatedAppStoreHelp();
    static std::string kGUI_AlertUnsupported();
    static std::string kGUI_AlertUnsupportedHelp();
    static std::string kGUI_DebuggingMode();
    static std::string kGUI_DebuggingModeHelp();
    static std::string kGUI_EnableProxies();
    static std::string kGUI_Address();
    static std::string kGUI_Port();

    // True while LoadSettings puts stored values into the controls.
    bool assigning_values = false;

protected:
    void Open() override;

private:
    // The tab pages, in the order of their tabs.
    enum Page : int64_t { kGeneral, kAppStore, kErrors, kDebugging, kWeb };

    void BuildControls();
    // Puts a control on a page at a place given in the pane's own coordinates.
    void PlaceOnPage(fw::Control& control, Page page, int64_t left, int64_t top, int64_t width,
                     int64_t height);
    CheckboxTVX* MakeCheckBox(const char* name, const std::string& caption, Page page, int64_t left,
                              int64_t top, int64_t width);
    void MakeSmallInfo(int64_t index, const std::string& text, Page page, int64_t left, int64_t top,
                       int64_t width, int64_t height);
    fw::Label* MakeBigInfo(int64_t index, const std::string& text, int64_t left, int64_t width);
    TextFieldUndo* MakeProxyField(const char* name, int64_t left, int64_t width);
    void ConnectEvents();
    // Stores a check box's state under its key, unless the pane is filling its controls.
    void StoreCheckBox(const CheckboxTVX& box, const char* key) const;
    void StoreProxyText(const TextFieldUndo& field, const char* key) const;
    static bool IsPort(const std::string& text);

    fw::TabPanel* tabAdvanced_ = nullptr;
    CheckboxTVX* chkEnableLiveSearch_ = nullptr;
    CheckboxTVX* chkResolveFileLocationsExtensively_ = nullptr;
    CheckboxTVX* chkAppStoreRateDontAskAgain_ = nullptr;
    CheckboxTVX* chkAppStoreRateHasRated_ = nullptr;
    CheckboxTVX* chkShowUnsupportedWarning_ = nullptr;
    CheckboxTVX* chkShowDebugMenu_ = nullptr;
    CheckboxTVX* chkWebNoticesCheckDisabled_ = nullptr;
    CheckboxTVX* chkEnableProxy_ = nullptr;
    TextFieldUndo* txtProxyAddress_ = nullptr;
    TextFieldUndo* txtProxyPort_ = nullptr;
    fw::Label* lblPortError_ = nullptr;
};
