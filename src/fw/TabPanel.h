// Stands in for the framework's tab panel: pages chosen by tabs, each holding controls.
#pragma once

#include <QTabWidget>
#include <cstdint>
#include <string>

#include "fw/ControlWidget.h"

namespace fw {

class TabPanel : public ControlWidget<QTabWidget> {
public:
    explicit TabPanel(ControlOwner& owner, Control* parent = nullptr);

    // One page per name; the names come as one text separated by carriage returns. Pages that
    // already exist keep their controls and take the new names.
    void SetTabs(const std::string& namesSeparatedByCR);
    int64_t PanelCount() const { return count(); }
    // The shown page. Throws OutOfBoundsException for a page that does not exist.
    int64_t Value() const { return currentIndex(); }
    void SetValue(int64_t page);
    std::string Caption(int64_t page) const;
    // Moves a control of the same owner onto a page, at the same left and top on the page.
    void PlaceOnPage(Control& control, int64_t page);
    // Where the pages' top-left corner lies in the panel, below the tabs and inside the frame.
    QPoint PageOrigin() const { return PageRect().topLeft(); }

    // A control built with the panel as its parent lands on the shown page.
    QWidget* ChildHost() const override { return currentWidget(); }
    void SyncChildHosts() override;

    // Raised whenever the shown page changes.
    Event<void()> Change;

protected:
    virtual void OnChange() { Change.Raise(); }

private:
    QWidget* Page(int64_t page) const;
    // The area the pages fill, in the panel's coordinates. The toolkit lays its pages out only
    // once shown, so the panel sizes them itself to keep the locks of their controls right.
    QRect PageRect() const;
};

}  // namespace fw
