// The window's native toolbar: a QToolBar in the window's top toolbar area, outside the
// content area. It keeps every item it has made, in the order of the owner's records, and lays
// the visible toolbar out from the same answers a toolbar delegate gives: the default
// identifiers, and the item of each identifier.
#pragma once

#include <QIcon>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/controls/CrossToolbarItemTVX.h"
#include "ui/controls/NSToolbarItemTVX.h"

class QToolBar;
class CrossToolbarTVX;

namespace fw {
class Window;
}

class NSToolbarTVX {
public:
    // The standard identifiers of the spacing items.
    static const std::string kSeparatorItemIdentifier;
    static const std::string kSpaceItemIdentifier;
    static const std::string kFlexibleSpaceItemIdentifier;

    explicit NSToolbarTVX(const std::string& identifier);
    virtual ~NSToolbarTVX();
    NSToolbarTVX(const NSToolbarTVX&) = delete;
    NSToolbarTVX& operator=(const NSToolbarTVX&) = delete;

    const std::string& Identifier() const { return identifier_; }
    // Identifiers are compared without regard to case.
    static bool SameIdentifier(const std::string& a, const std::string& b);

    // 1 icon and label, 2 icon only, 3 label only; 0 and other values show icon and label.
    // Read back as given.
    int64_t DisplayMode() const { return displayMode_; }
    void SetDisplayMode(int64_t mode);
    // 1 regular, 2 small; 0 and other values show the regular size. Read back as given.
    int64_t SizeMode() const { return sizeMode_; }
    void SetSizeMode(int64_t mode);
    // Whether the toolbar shows (or will show with its window). Showing or hiding it keeps the
    // window's content area at its size: the window grows or shrinks instead.
    bool Visible() const;
    void SetVisible(bool visible);
    // The toggle item shown as selected; the user's click on a toggle item selects it too.
    const std::string& SelectedItemIdentifier() const { return selectedIdentifier_; }
    void SetSelectedItemIdentifier(const std::string& identifier);

    // Places the toolbar in the window, laid out from the delegate answers below.
    void AttachTo(fw::Window& window);
    QToolBar* View() const;

    // ---- The delegate answers, computed from xItems at every call ----
    // The first item with that identifier, the stored item itself; none when none has it.
    NSToolbarItemTVXRef itemForItemIdentifier(const std::string& identifier,
                                              bool willBeInserted) const;
    // Every item's identifier in xItems order, repeats kept.
    std::vector<std::string> toolbarAllowedItemIdentifiers() const;
    std::vector<std::string> toolbarDefaultItemIdentifiers() const;
    // The identifiers of the toggle items.
    std::vector<std::string> toolbarSelectableItemIdentifiers() const;

    // Makes the native item for the record and appends it to xItems.
    void AddItemTVX(CrossToolbarTVX& owner, const CrossToolbarItemTVX& item);
    // The image for the record at that scale: the selected pair while highlighted, else the
    // normal pair; its double picture above scale 1. A null icon for none.
    static QIcon CreateImageTVX(double scale, const CrossToolbarItemTVX& item);

    // Every item made, spacing items included, in the owner's record order.
    std::vector<NSToolbarItemTVXRef> xItems;

private:
    void LayOutItems();
    static bool IsSpacingIdentifier(const std::string& identifier);
    static NSToolbarItemTVXRef MakeSpacingItem(int64_t style);
    NSToolbarItemTVXRef MakeButtonItem(CrossToolbarTVX& owner, const CrossToolbarItemTVX& item);
    void AddSpacingView(const std::string& identifier);
    void ApplyDisplayMode();
    void ApplySizeMode();
    void ShowSelection();
    void KeepingContentSize(const std::function<void()>& change);

    std::string identifier_;
    int64_t displayMode_ = 0;
    int64_t sizeMode_ = 0;
    std::string selectedIdentifier_;
    bool visibleWhenAttached_ = true;
    QPointer<QToolBar> view_;
    QPointer<fw::Window> window_;
};
