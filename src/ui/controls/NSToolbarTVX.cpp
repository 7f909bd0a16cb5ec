/*
 * Turns toolbar records into items and lays them out in a QToolBar. AddItemTVX appends to xItems,
 * and AttachTo later walks the default identifiers, looks each item up and adds its action, so
 * records have to be added before attaching for their items to show. Until a window is attached,
 * visibility is only remembered in visibleWhenAttached_. Afterwards, changes that can alter the
 * bar's height go through KeepingContentSize. Selection is one identifier, selectedIdentifier_,
 * from which the checked state of the toggle items is recomputed.
 */
#include "ui/controls/NSToolbarTVX.h"

#include <QAction>
#include <QPixmap>
#include <QToolBar>
#include <algorithm>

#include "core/GlobalMethods.h"
#include "fw/Text.h"
#include "fw/Window.h"
#include "ui/controls/CrossToolbarTVX.h"

namespace {

constexpr int kRegularIconSize = 32;
constexpr int kSmallIconSize = 24;
constexpr int kSpaceWidth = 16;

// A double picture is drawn at half its pixel size.
QIcon IconOf(const fw::PictureRef& picture, bool doubled) {
    if (!picture) return QIcon();
    QPixmap pixmap = QPixmap::fromImage(picture->ToImage());
    // With a ratio of 2, a pixmap 64 pixels wide measures 32 in the layout, the same as its normal
    // picture of 32 pixels.
    pixmap.setDevicePixelRatio(doubled ? 2.0 : 1.0);
    return QIcon(pixmap);
}

}  // namespace

const std::string NSToolbarTVX::kSeparatorItemIdentifier = "ToolbarSeparatorItem";
const std::string NSToolbarTVX::kSpaceItemIdentifier = "ToolbarSpaceItem";
const std::string NSToolbarTVX::kFlexibleSpaceItemIdentifier = "ToolbarFlexibleSpaceItem";

NSToolbarTVX::NSToolbarTVX(const std::string& identifier)
    : identifier_(identifier), view_(new QToolBar()) {
    view_->setObjectName(QString::fromStdString(identifier));
    view_->setMovable(false);
    view_->setFloatable(false);
    // The window's own toolbar menu would list this toolbar under an empty title; the View
    // menu shows and hides it instead.
    view_->setContextMenuPolicy(Qt::PreventContextMenu);
    // Both modes are still 0 here, so the bar starts with labels under icons of the regular size.
    ApplyDisplayMode();
    ApplySizeMode();
}

NSToolbarTVX::~NSToolbarTVX() {
    // The items go first, so their actions leave the toolbar while it still exists. view_ is a
    // QPointer: if the window has already deleted the toolbar, it is null and the delete does
    // nothing.
    xItems.clear();
    delete view_.data();
}

QToolBar* NSToolbarTVX::View() const {
    return view_.data();
}

bool NSToolbarTVX::SameIdentifier(const std::string& a, const std::string& b) {
    return fw::SameTextIgnoringCase(a, b);
}

void NSToolbarTVX::SetDisplayMode(int64_t mode) {
    displayMode_ = mode;
    ApplyDisplayMode();
}

void NSToolbarTVX::ApplyDisplayMode() {
    switch (displayMode_) {
        case 2:
            view_->setToolButtonStyle(Qt::ToolButtonIconOnly);
            break;
        case 3:
            view_->setToolButtonStyle(Qt::ToolButtonTextOnly);
            break;
        default:
            view_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            break;
    }
}

void NSToolbarTVX::SetSizeMode(int64_t mode) {
    // Another icon size changes the height of the bar, which would otherwise be taken from the
    // content area.
    KeepingContentSize([&] {
        sizeMode_ = mode;
        ApplySizeMode();
    });
}

void NSToolbarTVX::ApplySizeMode() {
    const int size = sizeMode_ == 2 ? kSmallIconSize : kRegularIconSize;
    view_->setIconSize(QSize(size, size));
}

bool NSToolbarTVX::Visible() const {
    if (window_ == nullptr) return visibleWhenAttached_;
    // Asks whether the bar would show if the window did, so a window that is itself hidden does
    // not make the answer false.
    return view_->isVisibleTo(window_.data());
}

void NSToolbarTVX::SetVisible(bool visible) {
    // Not yet in a window, the toolbar would show as a window of its own.
    if (window_ == nullptr) {
        visibleWhenAttached_ = visible;
        return;
    }
    KeepingContentSize([&] { view_->setVisible(visible); });
}

void NSToolbarTVX::KeepingContentSize(const std::function<void()>& change) {
    if (window_ == nullptr) {
        change();
        return;
    }
    // The size is read before the change and set again after it. For a content area of 800 × 600,
    // any height the bar takes or gives back is made up by setting 600 again.
    const int64_t width = window_->Width();
    const int64_t height = window_->Height();
    change();
    window_->SetWidth(width);
    window_->SetHeight(height);
}

void NSToolbarTVX::SetSelectedItemIdentifier(const std::string& identifier) {
    selectedIdentifier_ = identifier;
    ShowSelection();
}

// Sets each toggle item from the identifier, so selecting one clears the others, and an identifier
// that matches none clears them all. setChecked does not emit triggered, so this never runs the
// click handler.
void NSToolbarTVX::ShowSelection() {
    for (const auto& item : xItems) {
        if (!item->IsToggleButton) continue;
        item->NativeAction()->setChecked(
            SameIdentifier(item->ItemIdentifier(), selectedIdentifier_));
    }
}

void NSToolbarTVX::AttachTo(fw::Window& window) {
    LayOutItems();
    // Must be set before KeepingContentSize, which skips restoring the size while there is no
    // window.
    window_ = &window;
    KeepingContentSize([&] {
        window.addToolBar(Qt::TopToolBarArea, view_.data());
        view_->setVisible(visibleWhenAttached_);
    });
}

void NSToolbarTVX::LayOutItems() {
    for (const std::string& identifier : toolbarDefaultItemIdentifiers()) {
        // Spacing items are handled before the lookup because they share identifiers: a second
        // space would find the first one's item and be dropped as a repeat. Here each occurrence
        // gets a view of its own.
        if (IsSpacingIdentifier(identifier)) {
            AddSpacingView(identifier);
            continue;
        }
        const NSToolbarItemTVXRef item = itemForItemIdentifier(identifier, true);
        // An identifier listed twice names one item, and a toolbar shows an item once.
        if (item && !view_->actions().contains(item->NativeAction())) {
            view_->addAction(item->NativeAction());
        }
    }
    ShowSelection();
}

// Compares exactly, case included, unlike SameIdentifier.
bool NSToolbarTVX::IsSpacingIdentifier(const std::string& identifier) {
    return identifier == kSeparatorItemIdentifier || identifier == kSpaceItemIdentifier ||
           identifier == kFlexibleSpaceItemIdentifier;
}

void NSToolbarTVX::AddSpacingView(const std::string& identifier) {
    if (identifier == kSeparatorItemIdentifier) {
        view_->addSeparator();
        return;
    }
    auto* spacer = new QWidget(view_.data());
    if (identifier == kFlexibleSpaceItemIdentifier) {
        // An expanding spacer takes up the free width and pushes the items after it to the far
        // end; several of them share that width.
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        spacer->setFixedWidth(kSpaceWidth);
    }
    view_->addWidget(spacer);
}

NSToolbarItemTVXRef NSToolbarTVX::itemForItemIdentifier(
    const std::string& identifier, [[maybe_unused]] bool willBeInserted) const {
    // A linear search where the first match wins, so a later item with an equal identifier cannot
    // be reached through this method.
    const auto found = std::find_if(xItems.begin(), xItems.end(), [&](const auto& item) {
        return SameIdentifier(item->ItemIdentifier(), identifier);
    });
    return found == xItems.end() ? nullptr : *found;
}

std::vector<std::string> NSToolbarTVX::toolbarAllowedItemIdentifiers() const {
    std::vector<std::string> identifiers;
    for (const auto& item : xItems) identifiers.push_back(item->ItemIdentifier());
    return identifiers;
}

std::vector<std::string> NSToolbarTVX::toolbarDefaultItemIdentifiers() const {
    return toolbarAllowedItemIdentifiers();
}

std::vector<std::string> NSToolbarTVX::toolbarSelectableItemIdentifiers() const {
    std::vector<std::string> identifiers;
    for (const auto& item : xItems) {
        if (item->IsToggleButton) identifiers.push_back(item->ItemIdentifier());
    }
    return identifiers;
}

void NSToolbarTVX::AddItemTVX(CrossToolbarTVX& owner, const CrossToolbarItemTVX& item) {
    switch (item.Style) {
        case CrossToolbarItemTVX::kStyleFlexibleSpace:
        case CrossToolbarItemTVX::kStyleSeparator:
        case CrossToolbarItemTVX::kStyleSpace:
            xItems.push_back(MakeSpacingItem(item.Style));
            break;
        default:
            xItems.push_back(MakeButtonItem(owner, item));
            break;
    }
}

NSToolbarItemTVXRef NSToolbarTVX::MakeSpacingItem(int64_t style) {
    if (style == CrossToolbarItemTVX::kStyleFlexibleSpace) {
        return std::make_shared<NSToolbarItemTVX>(kFlexibleSpaceItemIdentifier);
    }
    // From system version 10.7 on, a separator record falls through to the plain space below.
    if (style == CrossToolbarItemTVX::kStyleSeparator &&
        !GlobalMethods::IsAtLeastOSVersion("10.7")) {
        return std::make_shared<NSToolbarItemTVX>(kSeparatorItemIdentifier);
    }
    return std::make_shared<NSToolbarItemTVX>(kSpaceItemIdentifier);
}

NSToolbarItemTVXRef NSToolbarTVX::MakeButtonItem(CrossToolbarTVX& owner,
                                                 const CrossToolbarItemTVX& item) {
    // Only the raw pointer to this item goes into the click handler. A shared pointer there would
    // form a cycle, since the item owns the action and the action's connection would own the item.
    // The connection ends with the action, so the pointer is not used after the item is gone.
    auto native = std::make_shared<NSToolbarItemTVX>(item.Identifier);
    native->SetAutovalidates(false);
    native->SetEnabled(item.Enabled);
    if (item.Icon) {
        const PictureTVXRef& pair =
            item.Highlighted && item.SelectedIcon ? item.SelectedIcon : item.Icon;
        const bool doubled = owner.Scaling == 2;
        native->SetImage(IconOf(doubled ? pair->Pic2x : pair->Pic, doubled));
    }
    native->SetLabel(item.Caption);
    native->SetPaletteLabel(item.Caption);
    native->ButtonInterface = &owner;
    native->IsToggleButton = item.Style == CrossToolbarItemTVX::kStyleToggle;
    QAction* action = native->NativeAction();
    action->setCheckable(native->IsToggleButton);
    NSToolbarItemTVX* raw = native.get();
    QObject::connect(action, &QAction::triggered, action, [this, raw] {
        // Qt unchecks a checked action when it is clicked again. Selecting the identifier anew
        // checks it back, so a click on the selected toggle leaves it selected, and the selection
        // is up to date before Action tells the owner.
        if (raw->IsToggleButton) SetSelectedItemIdentifier(raw->ItemIdentifier());
        raw->Action();
    });
    return native;
}

QIcon NSToolbarTVX::CreateImageTVX(double scale, const CrossToolbarItemTVX& item) {
    PictureTVXRef pair;
    // The selected pair is used even when the record has no normal icon; a highlighted record
    // without a selected pair falls back to the normal one.
    if (item.Highlighted && item.SelectedIcon) {
        pair = item.SelectedIcon;
    } else if (item.Icon) {
        pair = item.Icon;
    } else {
        return QIcon();
    }
    // Any scale above 1 takes the double picture: 1.5 gives Pic2x, drawn at half its pixel size.
    const bool doubled = scale > 1;
    return IconOf(doubled ? pair->Pic2x : pair->Pic, doubled);
}
