/*
 * Keeps a stack of plain widgets as pages and reports page changes through OnChange. Each page is
 * tracked by ControlLocks and resized by hand, and page numbers start at 0 and are checked in
 * Page.
 */
#include "fw/PagePanel.h"

#include "fw/Application.h"
#include "fw/ControlLocks.h"
#include "fw/Exceptions.h"

namespace fw {

PagePanel::PagePanel(ControlOwner& owner, Control* parent)
    : ControlWidget<QStackedWidget>(owner, parent) {
    // The first page is added before the signal is connected, so its becoming current does not
    // raise Change. A new panel therefore has one page and a Value of 0.
    AppendPanel();
    QObject::connect(this, &QStackedWidget::currentChanged, this,
                     [this] { Application::Guard([this] { OnChange(); }); });
}

void PagePanel::AppendPanel() {
    auto* page = new QWidget(this);
    page->setGeometry(rect());
    addWidget(page);
    ControlLocks::Track(page);
}

QWidget* PagePanel::Page(int64_t page) const {
    if (page < 0 || page >= PanelCount()) {
        throw OutOfBoundsException("Page " + std::to_string(page) + " out of range");
    }
    return widget(static_cast<int>(page));
}

void PagePanel::SetValue(int64_t page) {
    setCurrentWidget(Page(page));
}

void PagePanel::PlaceOnPage(Control& control, int64_t page) {
    // Page throws for a bad number before the control is moved.
    control.MoveInto(Page(page), this);
}

void PagePanel::SyncChildHosts() {
    // Hidden pages are not laid out by the stack; size them here so their locks apply.
    for (int i = 0; i < count(); ++i) {
        widget(i)->setGeometry(rect());
        ControlLocks::Sync(widget(i));
    }
}

}  // namespace fw
