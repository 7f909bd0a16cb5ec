/*
 * Mirrors a tree of menu items into a window's menu bar and runs the commands chosen there. A
 * change in the tree schedules one delayed rebuild, which refills the closed menus if the top
 * level is the same and replaces them all otherwise, then renews the shortcuts. Opening a menu or
 * pressing a shortcut first runs the enabling pass over the whole tree, so item states are current
 * before they are shown or tested. The list of shown top-level items must match the bar's actions
 * in number and order, because refilling pairs them by index.
 */
#include "fw/MenuBarView.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <set>

#include "fw/MenuCommands.h"
#include "fw/MenuItem.h"
#include "fw/Window.h"

namespace fw {

namespace {

QString ActionText(const MenuItem& item) {
    QString text = item.MenuText();
    if (!item.Shortcut().empty()) {
        const auto keys = QKeySequence::fromString(QString::fromStdString(item.Shortcut()));
        // QMenu sets text after a tab in the shortcut column. This is display only; the key itself
        // works through the QShortcut objects.
        text += "\t" + keys.toString(QKeySequence::NativeText);
    }
    return text;
}

bool EnabledWithParents(const MenuItem& item) {
    for (const MenuItem* i = &item; i != nullptr; i = i->Parent()) {
        // The root has no parent and is not tested. An enabled item inside a disabled or hidden
        // submenu counts as disabled.
        if (i->Parent() != nullptr && (!i->Enabled() || !i->Visible())) return false;
    }
    return true;
}

}  // namespace

MenuBarView::MenuBarView(Window& window, std::shared_ptr<MenuItem> root)
    : QObject(&window), window_(window), root_(std::move(root)), bar_(new QMenuBar(&window)) {
    window.setMenuBar(bar_);
    listenerId_ = root_->AddChangeListener([this] { ScheduleRebuild(); });
    Rebuild();
}

MenuBarView::~MenuBarView() {
    // The listener captures this, and the shared tree may outlive the view.
    root_->RemoveChangeListener(listenerId_);
}

void MenuBarView::ScheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // Waits for the event loop, so a burst of changes costs one rebuild. With this as context, the
    // timer does nothing once the view is gone.
    QTimer::singleShot(0, this, [this] { Rebuild(); });
}

bool MenuBarView::SameTopLevelMenus() const {
    std::vector<const MenuItem*> visible;
    for (const auto& item : root_->Children()) {
        if (item->Visible()) visible.push_back(item.get());
    }
    const QList<QAction*> actions = bar_->actions();
    if (visible.size() != shown_.size() || actions.size() != qsizetype(shown_.size())) return false;
    for (size_t i = 0; i < visible.size(); ++i) {
        // Comparing addresses is reliable because shown_ keeps its items alive, so a new item
        // cannot reuse an old address. The text test catches a renamed menu.
        if (visible[i] != shown_[i].get() ||
            actions[qsizetype(i)]->text() != visible[i]->MenuText()) {
            return false;
        }
    }
    return true;
}

void MenuBarView::Rebuild() {
    // Cleared first, so a change raised during the rebuild can schedule another.
    rebuildPending_ = false;
    if (SameTopLevelMenus()) {
        RefillClosedMenus();
    } else {
        ReplaceMenus();
    }
    RebuildShortcuts();
}

// The enabling pass that runs as a menu opens may rename its items (Show/Hide Toolbar); the open
// menu was filled after that pass, so it stays as it is and only the closed menus are refilled.
void MenuBarView::RefillClosedMenus() {
    const QList<QAction*> actions = bar_->actions();
    for (size_t i = 0; i < shown_.size(); ++i) {
        QMenu* menu = actions[qsizetype(i)]->menu();
        if (menu != nullptr && !menu->isVisible()) FillMenu(menu, shown_[i]);
    }
}

void MenuBarView::ReplaceMenus() {
    // Menus are replaced later, not deleted here: one of them may be open right now.
    for (QAction* action : bar_->actions()) {
        bar_->removeAction(action);
        if (QMenu* old = action->menu()) old->deleteLater();
    }
    shown_.clear();
    for (const auto& item : root_->Children()) {
        if (!item->Visible()) continue;
        auto* menu = new QMenu(item->MenuText(), bar_);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, item] { OpenMenu(menu, item); });
        FillMenu(menu, item);
        bar_->addMenu(menu);
        shown_.push_back(item);
    }
}

void MenuBarView::RebuildShortcuts() {
    for (QShortcut* shortcut : shortcuts_) delete shortcut;
    shortcuts_.clear();
    std::set<std::string> seen;
    root_->Walk([&](MenuItem& item) {
        // The first item in walk order gets the key. Two QShortcuts with the same key in one
        // window would be ambiguous to Qt, and activated would not fire.
        if (item.Shortcut().empty() || !seen.insert(item.Shortcut()).second) return;
        const std::string keys = item.Shortcut();
        auto* shortcut =
            new QShortcut(QKeySequence::fromString(QString::fromStdString(keys)), &window_);
        shortcut->setContext(Qt::WindowShortcut);
        // The key is captured, not the item: DispatchShortcut looks the item up at the time of the
        // press.
        connect(shortcut, &QShortcut::activated, this, [this, keys] { DispatchShortcut(keys); });
        shortcuts_.push_back(shortcut);
    });
}

void MenuBarView::OpenMenu(QMenu* menu, const std::shared_ptr<MenuItem>& item) {
    MenuCommands::RunEnablingPass(*root_, &window_);
    FillMenu(menu, item);
}

void MenuBarView::FillMenu(QMenu* menu, const std::shared_ptr<MenuItem>& item) {
    for (QAction* action : menu->actions()) {
        // Clearing a menu does not delete its submenus, so those it owns are released here;
        // otherwise they would pile up with each refill.
        if (QMenu* sub = action->menu(); sub != nullptr && sub->parent() == menu)
            sub->deleteLater();
    }
    menu->clear();
    menu->setEnabled(item->Enabled());
    for (const auto& child : item->Children()) {
        if (!child->Visible()) continue;
        if (child->IsSeparator()) {
            menu->addSeparator();
        } else if (child->Count() > 0) {
            QMenu* sub = menu->addMenu(child->Icon(), child->MenuText());
            FillMenu(sub, child);
        } else {
            QAction* action = menu->addAction(child->Icon(), ActionText(*child));
            action->setEnabled(child->Enabled());
            // An action ignores setChecked unless it is checkable, so this order matters.
            // Unchecked items are left without a check box.
            action->setCheckable(child->Checked());
            action->setChecked(child->Checked());
            // The action may outlast its item; a weak reference lets the trigger do nothing then.
            std::weak_ptr<MenuItem> weak = child;
            QPointer<Window> window = &window_;
            connect(action, &QAction::triggered, this, [weak, window] {
                if (auto chosen = weak.lock()) MenuCommands::Dispatch(*chosen, window.data());
            });
        }
    }
}

bool MenuBarView::DispatchShortcut(const std::string& keys) {
    MenuCommands::RunEnablingPass(*root_, &window_);
    const auto item = root_->FindShortcut(keys);
    // Tested after the enabling pass, which may have just enabled or disabled the item or one of
    // its parents.
    if (!item || !EnabledWithParents(*item)) return false;
    return MenuCommands::Dispatch(*item, &window_);
}

}  // namespace fw
