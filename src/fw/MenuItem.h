// Stands in for the framework's menu item: one node of the logical menu tree that the menu bars
// of the windows and the context menus show.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fw/Variant.h"

namespace fw {

class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    // An item whose text is "-" is a separator.
    explicit MenuItem(std::string text = "", Variant tag = Variant());
    virtual ~MenuItem() = default;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    bool IsSeparator() const { return text_ == "-"; }
    // Our own menu texts mark their keyboard letter with "&"; a text from outside (a window
    // title, an application's name) is literal and shows every "&" as it is.
    bool Literal() const { return literal_; }
    void SetLiteral(bool literal) { literal_ = literal; }
    // The text as a menu shows it: a literal text with its "&" doubled.
    QString MenuText() const;
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const Variant& Tag() const { return tag_; }
    void SetTag(Variant tag) { tag_ = std::move(tag); }
    // Qt's portable key text, "Ctrl+W"; empty for none.
    const std::string& Shortcut() const { return shortcut_; }
    void SetShortcut(const std::string& shortcut);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    // Off: every enabling pass disables the item before the handlers may enable it.
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool autoEnable) { autoEnable_ = autoEnable; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    int64_t Index() const { return index_; }
    void SetIndex(int64_t index) { index_ = index; }
    const QIcon& Icon() const { return icon_; }
    void SetIcon(const QIcon& icon);

    MenuItem* Parent() const { return parent_; }
    MenuItem* Root();
    int64_t Count() const { return static_cast<int64_t>(children_.size()); }
    // Throws OutOfBoundsException outside 0 .. Count() - 1.
    std::shared_ptr<MenuItem> Item(int64_t index) const;
    const std::vector<std::shared_ptr<MenuItem>>& Children() const { return children_; }
    void Append(std::shared_ptr<MenuItem> item);
    void Insert(int64_t index, std::shared_ptr<MenuItem> item);
    void Remove(int64_t index);
    // The first item of that name at any depth below this one, or nullptr.
    std::shared_ptr<MenuItem> FindItem(const std::string& name) const;
    // The first item below this one with that shortcut that is shown, or nullptr.
    std::shared_ptr<MenuItem> FindShortcut(const std::string& shortcut) const;
    // Visits this item and everything below it, parents before children.
    void Walk(const std::function<void(MenuItem&)>& visit);

    // Shows the children as a context menu at a screen point; returns the chosen item.
    std::shared_ptr<MenuItem> PopUp(QPoint screenPoint);
    // While set, PopUp asks this function instead of showing a menu (for tests).
    static void SetPopUpAnswerForTesting(
        std::function<std::shared_ptr<MenuItem>(MenuItem& menu)> answer);

    // The item's own Action; true when it handled the choice, so no handler is looked up.
    virtual bool Action() { return false; }
    // The item's own part of each enabling pass, before the window and application.
    virtual void EnableMenu() {}

    // Called after any change of the tree's shape, texts, shortcuts or visibility, so the
    // menu bars that show it can rebuild; one listener per view.
    int64_t AddChangeListener(std::function<void()> listener);
    void RemoveChangeListener(int64_t id);

private:
    void NotifyChanged();

    std::string text_;
    std::string name_;
    Variant tag_;
    std::string shortcut_;
    bool enabled_ = true;
    bool checked_ = false;
    bool autoEnable_ = true;
    bool visible_ = true;
    bool literal_ = false;
    int64_t index_ = -1;
    QIcon icon_;
    MenuItem* parent_ = nullptr;
    std::vector<std::shared_ptr<MenuItem>> children_;
    std::vector<std::pair<int64_t, std::function<void()>>> listeners_;
};

}  // namespace fw
