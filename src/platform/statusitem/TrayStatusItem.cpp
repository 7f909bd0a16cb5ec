#include "platform/statusitem/TrayStatusItem.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace platform::statusitem {

// A left click opens the same menu as a right click: the icon is the way into the program.
TrayStatusItem::TrayStatusItem() : icon_(std::make_unique<QSystemTrayIcon>()) {
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) PopUpMenu();
                     });
}

TrayStatusItem::~TrayStatusItem() {
    Close();
}

// The tray shows nothing without an icon, so the item appears when its images arrive.
bool TrayStatusItem::Create() {
    created_ = icon_ && QSystemTrayIcon::isSystemTrayAvailable();
    return created_;
}

void TrayStatusItem::SetImages(const QImage& normal, const QImage& pressed) {
    // A tray shows no pressed state of its own; the pressed image serves the selected mode.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(pressed), QIcon::Selected);
    if (!icon_) return;
    icon_->setIcon(icon);
    if (created_) icon_->show();
}

void TrayStatusItem::SetMenu(const std::string& title, std::vector<MenuEntry> entries,
                             Chosen chosen) {
    auto menu = std::make_unique<QMenu>(QString::fromStdString(title));
    for (const MenuEntry& entry : entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(entry.text));
        action->setEnabled(entry.enabled);
        const int64_t tag = entry.tag;
        QObject::connect(action, &QAction::triggered, menu.get(), [chosen, tag] {
            if (chosen) chosen(tag);
        });
    }
    if (icon_) icon_->setContextMenu(menu.get());
    menu_ = std::move(menu);
}

// Below the icon when the tray tells where it is, else at the pointer.
void TrayStatusItem::PopUpMenu() {
    if (!menu_ || !icon_) return;
    const QRect at = icon_->geometry();
    menu_->popup(at.isValid() ? at.bottomLeft() : QCursor::pos());
}

void TrayStatusItem::Close() {
    if (!icon_) return;
    icon_->hide();
    icon_->setContextMenu(nullptr);
    icon_.reset();
}

bool TrayService::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::unique_ptr<StatusItem> TrayService::Make() {
    return std::make_unique<TrayStatusItem>();
}

}  // namespace platform::statusitem
