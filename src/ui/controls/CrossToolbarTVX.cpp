/*
 * Keeps two parallel lists, the shared item records and the native toolbar's items, and links them
 * by identifier. Opening the control asks the window for its description, which CreateToolbar
 * turns into both lists; a click then comes back through ButtonPressed and leaves as Action or as
 * a drop-down menu's choice. The setters for caption, enabling and selection act on the native
 * items, whereas highlighting changes the records first and then redraws the native images from
 * them. Until a toolbar is built, the native setters do nothing.
 */
#include "ui/controls/CrossToolbarTVX.h"

#include <QCursor>
#include <QEvent>
#include <cmath>

#include "fw/Application.h"
#include "fw/Exceptions.h"
#include "fw/MenuItem.h"
#include "fw/System.h"
#include "fw/Window.h"

CrossToolbarTVX::CrossToolbarTVX(fw::ControlOwner& owner, fw::Control* parent)
    : fw::ControlWidget<QWidget>(owner, parent) {
    // With no area and no mouse input of its own, the control cannot cover or block anything in
    // the window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    WatchWindowClose();
}

CrossToolbarTVX::~CrossToolbarTVX() {
    if (fw::Window* window = TrueWindow()) window->removeEventFilter(this);
}

void CrossToolbarTVX::WatchWindowClose() {
    if (fw::Window* window = TrueWindow()) window->installEventFilter(this);
}

void CrossToolbarTVX::OnOpen() {
    Open.Raise();
    RequestToolbarDetails.Raise();
}

bool CrossToolbarTVX::eventFilter(QObject* watched, QEvent* event) {
    // A closing window hides before it goes; that is the control's close.
    fw::Window* window = TrueWindow();
    // A window can also hide without closing, so IsClosed tells the two apart, and closeRaised_
    // keeps a later Hide from raising Close again.
    if (watched == window && event->type() == QEvent::Hide && window->IsClosed() && !closeRaised_) {
        closeRaised_ = true;
        fw::Application::Guard([this] { Close.Raise(); });
    }
    // False lets the window go on to process the event itself.
    return false;
}

void CrossToolbarTVX::CreateToolbar(const std::string& identifier,
                                    [[maybe_unused]] bool customizable,
                                    [[maybe_unused]] bool autosaves, int64_t displayMode,
                                    int64_t sizeMode, bool visible,
                                    const std::vector<CrossToolbarItemTVXRef>& items) {
    fw::Window* window = TrueWindow();
    // Checked before anything is torn down, so this failure leaves an existing toolbar and its
    // records as they were.
    if (window == nullptr) throw fw::NilObjectException("The toolbar control has no window");
    xMacToolbar.reset();
    xItems.clear();
    xMacToolbar = std::make_unique<NSToolbarTVX>(identifier);
    xMacToolbar->SetDisplayMode(displayMode);
    xMacToolbar->SetSizeMode(sizeMode);
    // Measured once per build and reused by RefreshImages: a factor of 1.5 is kept as 1, and
    // moving the window to another screen does not change it.
    Scaling = static_cast<int64_t>(std::trunc(window->devicePixelRatioF()));
    for (const CrossToolbarItemTVXRef& item : items) {
        // Each record is dereferenced here and in later lookups, so the list must hold no null
        // entries.
        xMacToolbar->AddItemTVX(*this, *item);
        xItems.push_back(item);
    }
    xMacToolbar->AttachTo(*window);
    xMacToolbar->SetVisible(visible);
}

void CrossToolbarTVX::ButtonPressed(const std::string& identifier) {
    CrossToolbarItemTVXRef current;
    for (const CrossToolbarItemTVXRef& item : xItems) {
        if (!NSToolbarTVX::SameIdentifier(item->Identifier, identifier)) continue;
        // The search goes on after a match, so among ordinary records with the same identifier the
        // last one is reported. A matching drop-down record ends the search at once and raises no
        // Action.
        current = item;
        if (item->Style == CrossToolbarItemTVX::kStyleDropDownMenu) {
            ShowDropDownMenu(item);
            return;
        }
    }
    Action.Raise(current);
}

void CrossToolbarTVX::ShowDropDownMenu(const CrossToolbarItemTVXRef& item) {
    auto menu = std::make_shared<fw::MenuItem>();
    // The handler receives the pointer by reference, so the menu shown afterwards may be a
    // different object from the one made above.
    CreateMenuForItem.Raise(item, menu);
    if (!menu) return;
    const std::shared_ptr<fw::MenuItem> chosen = menu->PopUp(QCursor::pos());
    // An empty choice raises no event.
    if (chosen) DropDownMenuAction.Raise(item, *chosen);
}

bool CrossToolbarTVX::IsCustomizable() const {
    return false;
}

void CrossToolbarTVX::ShowCustomizationSheet() {}

bool CrossToolbarTVX::Visible() const {
    return xMacToolbar && xMacToolbar->Visible();
}

void CrossToolbarTVX::SetVisible(bool visible) {
    if (xMacToolbar) xMacToolbar->SetVisible(visible);
}

int64_t CrossToolbarTVX::ViewMode() const {
    return xMacToolbar ? xMacToolbar->DisplayMode() : 0;
}

void CrossToolbarTVX::SetViewMode(int64_t mode) {
    if (xMacToolbar) xMacToolbar->SetDisplayMode(mode);
}

int64_t CrossToolbarTVX::ViewSize() const {
    return xMacToolbar ? xMacToolbar->SizeMode() : 0;
}

void CrossToolbarTVX::SetViewSize(int64_t size) {
    if (xMacToolbar) xMacToolbar->SetSizeMode(size);
}

void CrossToolbarTVX::SetButtonEnabled(const std::string& identifier, bool enabled) {
    if (!xMacToolbar) return;
    // Every native item with the identifier is updated, not just the first. The record's own
    // Enabled field is not written.
    for (const NSToolbarItemTVXRef& item : xMacToolbar->xItems) {
        if (NSToolbarTVX::SameIdentifier(item->ItemIdentifier(), identifier) &&
            item->Enabled() != enabled) {
            item->SetEnabled(enabled);
        }
    }
}

// Changes the native items alone and leaves the record's Caption as it was, which is why
// GetButtonCaption reads the native label.
void CrossToolbarTVX::SetButtonCaption(const std::string& identifier, const std::string& caption) {
    if (!xMacToolbar) return;
    for (const NSToolbarItemTVXRef& item : xMacToolbar->xItems) {
        if (NSToolbarTVX::SameIdentifier(item->ItemIdentifier(), identifier) &&
            !NSToolbarTVX::SameIdentifier(item->Label(), caption)) {
            item->SetLabel(caption);
            item->SetPaletteLabel(caption);
        }
    }
}

std::string CrossToolbarTVX::GetButtonCaption(const std::string& identifier) const {
    const NSToolbarItemTVXRef item = GetToolbarItemMac(identifier);
    return item ? item->Label() : std::string();
}

void CrossToolbarTVX::SetButtonPushed(const std::string& identifier, bool pushed) {
    if (!xMacToolbar) return;
    if (pushed) {
        // The toolbar holds a single selected identifier, so pushing one item replaces the
        // previous selection.
        xMacToolbar->SetSelectedItemIdentifier(identifier);
    } else if (GetButtonPushed(identifier)) {
        xMacToolbar->SetSelectedItemIdentifier("");
    }
}

bool CrossToolbarTVX::GetButtonPushed(const std::string& identifier) const {
    return xMacToolbar &&
           NSToolbarTVX::SameIdentifier(xMacToolbar->SelectedItemIdentifier(), identifier);
}

void CrossToolbarTVX::SetButtonHighlighted(const std::string& identifier, bool highlighted) {
    for (const CrossToolbarItemTVXRef& item : xItems) {
        const bool matches = NSToolbarTVX::SameIdentifier(item->Identifier, identifier);
        if (highlighted) {
            // Highlighting writes the flag of every record: with A highlighted, a call for B
            // clears A and sets B, and a call for an unknown identifier clears them all. Removing
            // a highlight touches matching records only.
            item->Highlighted = matches;
        } else if (matches) {
            item->Highlighted = false;
        }
    }
    // The records are updated even without a native toolbar; only the images need one.
    if (xMacToolbar) RefreshImages(identifier, highlighted);
}

void CrossToolbarTVX::RefreshImages(const std::string& identifier, bool logWhenNoRecord) {
    bool anyRecord = false;
    // All items are redrawn, not only the named one, because highlighting it may have taken the
    // highlight from another.
    for (const NSToolbarItemTVXRef& native : xMacToolbar->xItems) {
        const CrossToolbarItemTVXRef record = GetToolbarItemCross(native->ItemIdentifier());
        if (!record) continue;
        anyRecord = true;
        native->SetImage(NSToolbarTVX::CreateImageTVX(static_cast<double>(Scaling), *record));
    }
    if (!anyRecord && logWhenNoRecord)
        fw::System::DebugLog("Failed to SetButtonPushed with name: " + identifier);
}

NSToolbarItemTVXRef CrossToolbarTVX::GetToolbarItemMac(const std::string& identifier) const {
    if (!xMacToolbar) return nullptr;
    for (const NSToolbarItemTVXRef& item : xMacToolbar->xItems) {
        if (NSToolbarTVX::SameIdentifier(item->ItemIdentifier(), identifier)) return item;
    }
    return nullptr;
}

CrossToolbarItemTVXRef CrossToolbarTVX::GetToolbarItemCross(const std::string& identifier) const {
    for (const CrossToolbarItemTVXRef& item : xItems) {
        // The first match wins here, unlike in ButtonPressed, so duplicate identifiers can yield
        // different records.
        if (NSToolbarTVX::SameIdentifier(item->Identifier, identifier)) return item;
    }
    return nullptr;
}
