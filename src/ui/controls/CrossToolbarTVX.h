// The toolbar control of a window: it draws nothing itself, builds the window's native toolbar
// from item records and raises the clicks to its window by item identifier. Identifiers are
// compared without regard to case.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/ControlWidget.h"
#include "fw/Event.h"
#include "ui/controls/ButtonInterfaceTVX.h"
#include "ui/controls/CrossToolbarItemTVX.h"
#include "ui/controls/NSToolbarItemTVX.h"
#include "ui/controls/NSToolbarTVX.h"

namespace fw {
class MenuItem;
}

class CrossToolbarTVX : public fw::ControlWidget<QWidget>, public ButtonInterfaceTVX {
public:
    explicit CrossToolbarTVX(fw::ControlOwner& owner, fw::Control* parent = nullptr);
    ~CrossToolbarTVX() override;

    // ---- Events raised to the window (Open comes from the control base) ----
    // The clicked record; none when no record has the identifier.
    fw::Event<void(const CrossToolbarItemTVXRef& item)> Action;
    fw::Event<void(const CrossToolbarItemTVXRef& item, fw::MenuItem& chosen)> DropDownMenuAction;
    // Right after Open: the window may answer with CreateToolbar.
    fw::Event<void()> RequestToolbarDetails;
    // Before a drop-down item's menu pops up: the handler fills the menu or puts another in its
    // place (never none).
    fw::Event<void(const CrossToolbarItemTVXRef& item, std::shared_ptr<fw::MenuItem>& menu)>
        CreateMenuForItem;
    // When the window closes.
    fw::Event<void()> Close;

    // Builds the native toolbar from the records (shared, not copied) and attaches it to the
    // control's window. Linux toolbars have no customization palette and keep no configuration
    // of their own, so customizable and autosaves have nothing to switch: the window's saved
    // state carries the display mode, size mode and visibility. A second call replaces the
    // toolbar. A control without a window fails with the nil-object error.
    void CreateToolbar(const std::string& identifier, bool customizable, bool autosaves,
                       int64_t displayMode, int64_t sizeMode, bool visible,
                       const std::vector<CrossToolbarItemTVXRef>& items);

    void ButtonPressed(const std::string& identifier) override;

    // Always false here: there is no customization palette to offer.
    bool IsCustomizable() const;
    void ShowCustomizationSheet();
    // The native toolbar's visibility; false and no-op without one.
    bool Visible() const;
    void SetVisible(bool visible);
    // 1 icon and label, 2 icon only, 3 label only; 0 without a native toolbar.
    int64_t ViewMode() const;
    void SetViewMode(int64_t mode);
    // 1 regular, 2 small; 0 without a native toolbar.
    int64_t ViewSize() const;
    void SetViewSize(int64_t size);

    void SetButtonEnabled(const std::string& identifier, bool enabled);
    void SetButtonCaption(const std::string& identifier, const std::string& caption);
    std::string GetButtonCaption(const std::string& identifier) const;
    // True selects the identifier's toggle item; false clears the selection when that
    // identifier holds it.
    void SetButtonPushed(const std::string& identifier, bool pushed);
    bool GetButtonPushed(const std::string& identifier) const;
    // True highlights the identifier's records alone; false takes the highlight from them.
    // The native items show the matching images.
    void SetButtonHighlighted(const std::string& identifier, bool highlighted);
    NSToolbarItemTVXRef GetToolbarItemMac(const std::string& identifier) const;
    CrossToolbarItemTVXRef GetToolbarItemCross(const std::string& identifier) const;

    std::unique_ptr<NSToolbarTVX> xMacToolbar;
    std::vector<CrossToolbarItemTVXRef> xItems;
    // The window's scale factor when the toolbar was built, as a whole number.
    int64_t Scaling = 0;

protected:
    void OnOpen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowDropDownMenu(const CrossToolbarItemTVXRef& item);
    void RefreshImages(const std::string& identifier, bool logWhenNoRecord);
    void WatchWindowClose();

    bool closeRaised_ = false;
};
