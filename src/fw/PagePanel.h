// Stands in for the framework's page panel: stacked pages, one shown, each holding controls.
#pragma once

#include <QStackedWidget>
#include <cstdint>

#include "fw/ControlWidget.h"

namespace fw {

class PagePanel : public ControlWidget<QStackedWidget> {
public:
    explicit PagePanel(ControlOwner& owner, Control* parent = nullptr);

    int64_t PanelCount() const { return count(); }
    void AppendPanel();
    // The shown page. Throws OutOfBoundsException for a page that does not exist.
    int64_t Value() const { return currentIndex(); }
    void SetValue(int64_t page);
    // Moves a control of the same owner onto a page, at the same left and top on the page.
    void PlaceOnPage(Control& control, int64_t page);

    // A control built with the panel as its parent lands on the shown page.
    QWidget* ChildHost() const override { return currentWidget(); }
    void SyncChildHosts() override;

    // Raised whenever the shown page changes.
    Event<void()> Change;

protected:
    virtual void OnChange() { Change.Raise(); }

private:
    QWidget* Page(int64_t page) const;
};

}  // namespace fw
