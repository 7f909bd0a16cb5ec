/*
 * Keeps a tree of menu items and shows it as a context menu. A parent owns its children through
 * shared pointers, while each child points back with a plain pointer that Insert sets and Remove
 * clears. Changes climb to the root and call only the listeners registered there, so a view has to
 * listen at the root of the tree it shows. PopUp builds a temporary Qt menu from the tree and maps
 * the picked action back to its item.
 */
#include "fw/MenuItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>
#include <map>

#include "fw/Exceptions.h"

namespace fw {

namespace {

std::function<std::shared_ptr<MenuItem>(MenuItem&)>& PopUpAnswer() {
    static std::function<std::shared_ptr<MenuItem>(MenuItem&)> answer;
    return answer;
}

// Only leaf items enter the map. An item with children becomes a submenu whose leaves go into the
// same map, so one lookup finds a choice at any depth.
void FillMenu(QMenu& menu, MenuItem& item, std::map<QAction*, std::shared_ptr<MenuItem>>& map) {
    for (const auto& child : item.Children()) {
        if (!child->Visible()) continue;
        if (child->IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        if (child->Count() > 0) {
            QMenu* sub = menu.addMenu(child->Icon(), child->MenuText());
            sub->setEnabled(child->Enabled());
            FillMenu(*sub, *child, map);
            continue;
        }
        QAction* action = menu.addAction(child->Icon(), child->MenuText());
        action->setEnabled(child->Enabled());
        action->setCheckable(child->Checked());
        action->setChecked(child->Checked());
        map[action] = child;
    }
}

}  // namespace

MenuItem::MenuItem(std::string text, Variant tag) : text_(std::move(text)), tag_(std::move(tag)) {}

QString MenuItem::MenuText() const {
    QString text = QString::fromStdString(text_);
    // Qt takes a single "&" as the mark of a keyboard letter, so a literal "R&D" is passed as
    // "R&&D" and shows as "R&D".
    if (literal_) text.replace(QChar('&'), QStringLiteral("&&"));
    return text;
}

void MenuItem::SetText(const std::string& text) {
    // An unchanged text returns early, so listeners are not made to rebuild for nothing.
    if (text_ == text) return;
    text_ = text;
    NotifyChanged();
}

void MenuItem::SetShortcut(const std::string& shortcut) {
    shortcut_ = shortcut;
    NotifyChanged();
}

void MenuItem::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    NotifyChanged();
}

void MenuItem::SetIcon(const QIcon& icon) {
    icon_ = icon;
    NotifyChanged();
}

MenuItem* MenuItem::Root() {
    MenuItem* item = this;
    while (item->parent_ != nullptr) item = item->parent_;
    return item;
}

std::shared_ptr<MenuItem> MenuItem::Item(int64_t index) const {
    if (index < 0 || index >= Count()) {
        throw OutOfBoundsException("Menu item index " + std::to_string(index) + " out of range");
    }
    return children_[static_cast<size_t>(index)];
}

void MenuItem::Append(std::shared_ptr<MenuItem> item) {
    Insert(Count(), std::move(item));
}

void MenuItem::Insert(int64_t index, std::shared_ptr<MenuItem> item) {
    if (!item) throw NilObjectException("No menu item to insert");
    if (index < 0 || index > Count()) {
        throw OutOfBoundsException("Menu item index " + std::to_string(index) + " out of range");
    }
    // An item sits in one tree at a time; it must be removed from its old parent before it can be
    // inserted again.
    if (item->parent_ != nullptr) throw UnsupportedOperationException("The item has a parent");
    // The parent is set before the move, since the pointer is empty afterwards.
    item->parent_ = this;
    children_.insert(children_.begin() + index, std::move(item));
    NotifyChanged();
}

void MenuItem::Remove(int64_t index) {
    // Item checks the range and throws before anything changes. The copy held here keeps the item
    // alive until the listeners have run.
    const auto item = Item(index);
    item->parent_ = nullptr;
    children_.erase(children_.begin() + index);
    NotifyChanged();
}

// Searches depth first: everything below one child is tried before the next sibling.
std::shared_ptr<MenuItem> MenuItem::FindItem(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child;
        if (auto found = child->FindItem(name)) return found;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::FindShortcut(const std::string& shortcut) const {
    // Comparing parsed key sequences makes "Shift+Ctrl+W" match "Ctrl+Shift+W".
    const QKeySequence wanted = QKeySequence::fromString(QString::fromStdString(shortcut));
    for (const auto& child : children_) {
        // A hidden item hides its whole subtree from the search as well.
        if (!child->visible_) continue;
        const QKeySequence own = QKeySequence::fromString(QString::fromStdString(child->shortcut_));
        if (!child->shortcut_.empty() && own == wanted) return child;
        if (auto found = child->FindShortcut(shortcut)) return found;
    }
    return nullptr;
}

void MenuItem::Walk(const std::function<void(MenuItem&)>& visit) {
    visit(*this);
    // The copy is taken after this item's own visit, so children that visit added are walked too.
    const auto children = children_;  // a visit may change the tree
    for (const auto& child : children) child->Walk(visit);
}

std::shared_ptr<MenuItem> MenuItem::PopUp(QPoint screenPoint) {
    if (PopUpAnswer()) return PopUpAnswer()(*this);
    QMenu menu;
    std::map<QAction*, std::shared_ptr<MenuItem>> map;
    FillMenu(menu, *this, map);
    QAction* chosen = menu.exec(screenPoint);
    // A dismissed menu gives a null action, which is not in the map, so the result is nullptr.
    const auto found = map.find(chosen);
    return found == map.end() ? nullptr : found->second;
}

void MenuItem::SetPopUpAnswerForTesting(
    std::function<std::shared_ptr<MenuItem>(MenuItem& menu)> answer) {
    PopUpAnswer() = std::move(answer);
}

// Ids count up from 1 across all items and are not reused. The listener must be removed from the
// same item it was added to.
int64_t MenuItem::AddChangeListener(std::function<void()> listener) {
    static int64_t nextId = 1;
    listeners_.emplace_back(nextId, std::move(listener));
    return nextId++;
}

void MenuItem::RemoveChangeListener(int64_t id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& entry) { return entry.first == id; }),
                     listeners_.end());
}

void MenuItem::NotifyChanged() {
    MenuItem* root = Root();
    // The copy lets a listener add or remove listeners while it runs; one removed meanwhile is
    // still called in this round.
    const auto listeners = root->listeners_;
    for (const auto& entry : listeners) entry.second();
}

}  // namespace fw
