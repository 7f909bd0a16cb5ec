/*
 * Builds a message panel at a fixed design size and finds its controls again later by their names.
 * PlaceInHost prepares the host window first and then puts a panel of the same size on it, so the
 * edge locks start from matching sizes. When the text is too tall, ScrollTextAbove moves the
 * existing labels into a scroller instead of making new ones. The button and the open event both
 * reach the host through TrueWindow.
 */
#include "ui/window/ccMsgBox.h"

#include <QScrollArea>
#include <QStyle>
#include <initializer_list>

#include "fw/Label.h"
#include "fw/PushButton.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/window/WindowTVX.h"

namespace {

// The label shows its own name until other text is set. It is locked left, top and right, so it
// widens with the panel but does not grow in height.
fw::Label* AddLabel(ccMsgBox& panel, const char* name, const char* font, bool bold, int64_t top,
                    int64_t height) {
    auto* label = new fw::Label(panel);
    label->Name = name;
    label->SetBounds(104, top, 347, height);
    label->SetLocks(true, true, true, false);
    label->SetTextFont(font);
    label->SetTextSize(0);
    label->SetBold(bold);
    label->SetMultiline(true);
    label->SetSelectable(true);
    label->SetText(name);
    return label;
}

// A scrolling area that shows only what is drawn into it, with no frame of its own.
QScrollArea* MakeBareScroller(QWidget* parent) {
    auto* scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is always shown, so ScrollTextAbove can add its width to the text's and the labels
    // keep their full width beside it.
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The caller sizes the content itself; a resizable widget would be fitted to the viewport
    // instead.
    scroller->setWidgetResizable(false);
    scroller->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroller->setWidget(content);
    return scroller;
}

}  // namespace

ccMsgBox::ccMsgBox(fw::ControlOwner& owner, fw::Control* parent)
    : fw::ContainerControl(owner, parent) {
    setFocusPolicy(Qt::NoFocus);
    // The locks of the controls below count from the design size.
    SetBounds(Left(), Top(), kDesignWidth, kDesignHeight);

    auto* icon = new ApplicationIconCanvas(*this);
    icon->Name = "cvsAppIcon";
    icon->SetBounds(24, 15, 64, 64);
    icon->SetLocks(true, true, false, false);
    icon->SetTransparent(true);
    icon->SetAcceptFocus(false);

    AddLabel(*this, "lblHeader", "System", true, 15, 17);
    AddLabel(*this, "lblDescription", "SmallSystem", false, 40, 14);

    auto* button = new fw::PushButton(*this);
    button->Name = "btnDismiss";
    button->SetBounds(371, 66, 80, 20);
    button->SetLocks(false, true, true, false);
    button->SetTextFont("System");
    button->SetCaption("OK");
    button->SetDefault(true);
    button->SetCancel(false);
    button->Action.Handle([this] { btnDismiss_Action(); });
}

ccMsgBox* ccMsgBox::PlaceInHost(WindowTVX& host) {
    host.SetTitle("");
    // The limits are widened before the size is set, so that 475 by 106 lies within them.
    host.SetMinimumSize(64, 64);
    host.SetMaximumSize(32000, 32000);
    host.SetWidth(kDesignWidth);
    host.SetHeight(kDesignHeight);
    host.SetResizeableTVX(false);
    host.SetHasMinimizeBoxTVX(false);
    host.SetHasMaximizeBoxTVX(false);
    auto* panel = new ccMsgBox(host);
    panel->Name = "ctnMsgBox";
    panel->SetBounds(0, 0, kDesignWidth, kDesignHeight);
    panel->SetLocks(true, true, true, true);
    return panel;
}

ApplicationIconCanvas* ccMsgBox::cvsAppIcon() const {
    // The name must match the one given in the constructor; a control of another type under that
    // name gives nullptr. The three lookups below work the same way.
    return dynamic_cast<ApplicationIconCanvas*>(FindControl("cvsAppIcon"));
}

fw::Label* ccMsgBox::lblHeader() const {
    return dynamic_cast<fw::Label*>(FindControl("lblHeader"));
}

fw::Label* ccMsgBox::lblDescription() const {
    return dynamic_cast<fw::Label*>(FindControl("lblDescription"));
}

fw::PushButton* ccMsgBox::btnDismiss() const {
    return dynamic_cast<fw::PushButton*>(FindControl("btnDismiss"));
}

void ccMsgBox::ScrollTextAbove(int64_t bottom) {
    fw::Label* header = lblHeader();
    fw::Label* description = lblDescription();
    const int64_t top = header->Top();
    const int64_t textBottom = description->Top() + description->Height();
    // A second call does nothing, as the labels have already moved. With the header at 15 and a
    // description at 40 that is 200 high, the text ends at 240: a bottom of 240 or more leaves it
    // alone, while 160 gives a scroller 145 high over content 225 high.
    if (textScroller_ != nullptr || textBottom <= bottom) return;
    textScroller_ = MakeBareScroller(this);
    const int64_t barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    textScroller_->setGeometry(static_cast<int>(header->Left()), static_cast<int>(top),
                               static_cast<int>(header->Width() + barWidth),
                               static_cast<int>(bottom - top));
    QWidget* content = textScroller_->widget();
    content->resize(static_cast<int>(header->Width()), static_cast<int>(textBottom - top));
    for (fw::Label* label : {header, description}) {
        if (!label->Visible()) continue;
        // Positions become relative to the header's top, so a header at 15 moves to 0 and a
        // description at 40 moves to 25.
        const int64_t labelTop = label->Top() - top;
        label->MoveInto(content, nullptr);
        label->SetBounds(0, labelTop, label->Width(), label->Height());
    }
    // A child added to a widget that is already visible stays hidden until it is shown.
    textScroller_->show();
}

void ccMsgBox::OnOpen() {
    if (auto* host = dynamic_cast<WindowTVX*>(TrueWindow())) host->IncludeInWindowMenu = false;
    fw::ContainerControl::OnOpen();
}

void ccMsgBox::btnDismiss_Action() {
    if (fw::Window* window = TrueWindow()) window->Close();
}
