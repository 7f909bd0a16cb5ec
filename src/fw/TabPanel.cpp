/*
 * Keeps one page widget per tab, numbered from 0. SetValue, Caption and PlaceOnPage reach pages
 * through the range check in Page. PageRect asks the style for the page area, which sizes new
 * pages in SetTabs and all pages in SyncChildHosts.
 */
#include "fw/TabPanel.h"

#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

#include "fw/Application.h"
#include "fw/ControlLocks.h"
#include "fw/Exceptions.h"

namespace fw {

TabPanel::TabPanel(ControlOwner& owner, Control* parent)
    : ControlWidget<QTabWidget>(owner, parent) {
    QObject::connect(this, &QTabWidget::currentChanged, this,
                     [this] { Application::Guard([this] { OnChange(); }); });
}

void TabPanel::SetTabs(const std::string& namesSeparatedByCR) {
    // "A\rB" gives two pages; an empty text still splits into one empty name, so one page remains.
    const QStringList names = QString::fromStdString(namesSeparatedByCR).split('\r');
    while (count() > names.size()) {
        // removeTab leaves the page widget alive, so the pointer is fetched first and deleted
        // afterwards.
        QWidget* page = widget(count() - 1);
        removeTab(count() - 1);
        delete page;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (i < count()) {
            setTabText(i, names[i]);
            continue;
        }
        auto* page = new QWidget;
        addTab(page, names[i]);
        // The page gets its size before ControlLocks tracks it, as the locks depend on that size.
        page->setGeometry(QRect(QPoint(0, 0), PageRect().size()));
        ControlLocks::Track(page);
    }
}

QWidget* TabPanel::Page(int64_t page) const {
    if (page < 0 || page >= PanelCount()) {
        throw OutOfBoundsException("Page " + std::to_string(page) + " out of range");
    }
    return widget(static_cast<int>(page));
}

void TabPanel::SetValue(int64_t page) {
    setCurrentWidget(Page(page));
}

std::string TabPanel::Caption(int64_t page) const {
    // Called for its range check alone.
    Page(page);
    return tabText(static_cast<int>(page)).toStdString();
}

void TabPanel::PlaceOnPage(Control& control, int64_t page) {
    control.MoveInto(Page(page), this);
}

QRect TabPanel::PageRect() const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}

// The page stack too: it lays out the shown page as soon as it is shown itself, before the panel
// places it, and a page squeezed to nothing in between would lose the widths of its controls.
void TabPanel::SyncChildHosts() {
    // Pages lie inside the stack, so their area starts at 0,0, while the stack takes PageRect in
    // the panel's coordinates.
    const QRect pageArea(QPoint(0, 0), PageRect().size());
    if (auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        stack->setGeometry(PageRect());
    for (int i = 0; i < count(); ++i) {
        widget(i)->setGeometry(pageArea);
        ControlLocks::Sync(widget(i));
    }
}

}  // namespace fw
