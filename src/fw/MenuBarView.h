// Shows a logical menu tree in one window's own QMenuBar and dispatches its shortcuts.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QShortcut;

namespace fw {

class MenuItem;
class Window;

class MenuBarView : public QObject {
    Q_OBJECT
public:
    // Installs a new QMenuBar in the window; the view lives as long as the window shows the tree.
    MenuBarView(Window& window, std::shared_ptr<MenuItem> root);
    ~MenuBarView() override;

    const std::shared_ptr<MenuItem>& Root() const { return root_; }
    QMenuBar* Bar() const { return bar_; }

    // Runs the enabling pass, then the command of the enabled item with that shortcut.
    // True when an enabled item had the shortcut and someone handled its command.
    bool DispatchShortcut(const std::string& keys);

private:
    void ScheduleRebuild();
    void Rebuild();
    bool SameTopLevelMenus() const;
    void RefillClosedMenus();
    void ReplaceMenus();
    void RebuildShortcuts();
    void OpenMenu(QMenu* menu, const std::shared_ptr<MenuItem>& item);
    void FillMenu(QMenu* menu, const std::shared_ptr<MenuItem>& item);

    Window& window_;
    std::shared_ptr<MenuItem> root_;
    QMenuBar* bar_;
    std::vector<QShortcut*> shortcuts_;
    std::vector<std::shared_ptr<MenuItem>> shown_;  // the top-level items the bar shows, in order
    int64_t listenerId_ = 0;
    bool rebuildPending_ = false;
};

}  // namespace fw
