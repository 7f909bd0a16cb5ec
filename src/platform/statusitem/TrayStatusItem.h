// The status item on QSystemTrayIcon.
#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

#include "platform/statusitem/StatusItem.h"

namespace platform::statusitem {

// Shows a status item through Qt's system tray: SetImages makes the icon visible, and SetMenu
// supplies the menu that a click opens.
class TrayStatusItem : public StatusItem {
public:
    TrayStatusItem();
    ~TrayStatusItem() override;

    bool Create() override;
    void SetImages(const QImage& normal, const QImage& pressed) override;
    void SetMenu(const std::string& title, std::vector<MenuEntry> entries, Chosen chosen) override;
    void Close() override;

private:
    void PopUpMenu();

    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
    // Create sets this and SetImages shows the icon only when it is true, so Create must come
    // first.
    bool created_ = false;
};

class TrayService : public Service {
public:
    bool Available() override;
    std::unique_ptr<StatusItem> Make() override;
};

}  // namespace platform::statusitem
