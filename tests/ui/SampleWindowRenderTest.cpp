// A window as a person sees it: menu bar, toolbar and a few controls, rendered to a PNG.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "StandardMenuBar.h"
#include "ToolbarFixtures.h"
#include "fw/CheckBox.h"
#include "fw/Label.h"
#include "fw/PushButton.h"
#include "fw/TextField.h"
#include "support/TestPictures.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/WindowTVX.h"

namespace {

using testtoolbar::kBlue;
using testtoolbar::kGreen;
using testtoolbar::kRed;

// The bounds below are relative to the content area, and the render test repeats some of these
// numbers. Moving the button or resizing the window means changing them there too.
class SampleWindow : public WindowTVX {
public:
    SampleWindow() {
        SetTitle("Sample");
        SetWidth(480);
        SetHeight(150);
        toolbar = new CrossToolbarTVX(*this);
        auto* label = new fw::Label(*this);
        label->SetText("Window title contains:");
        label->SetBounds(20, 20, 170, 20);
        auto* field = new fw::TextField(*this);
        field->SetText("Report");
        field->SetBounds(200, 18, 260, 24);
        auto* check = new fw::CheckBox(*this);
        check->SetCaption("Only when the window opens");
        check->SetValue(true);
        check->SetBounds(200, 54, 260, 20);
        auto* button = new fw::PushButton(*this);
        button->SetCaption("Apply");
        button->SetBounds(380, 106, 80, 28);
    }

    // The third item, without identifier or picture, is the flexible space. Both halves of a pair
    // have the same colour, and each button has a colour of its own, so a button can be recognised
    // in the picture by colour alone. btnRemove gets false where btnAdd and btnLog get true, which
    // makes it the disabled one.
    void BuildToolbar() {
        toolbar->CreateToolbar(
            "sample.toolbar", false, false, 1, 1, true,
            {CrossToolbarItemTVX::Make("btnAdd", "Add", fw::Variant(),
                                       testtoolbar::Pair(kRed, kRed), 0, true, false),
             CrossToolbarItemTVX::Make("btnRemove", "Remove", fw::Variant(),
                                       testtoolbar::Pair(kGreen, kGreen), 0, false, false),
             CrossToolbarItemTVX::Make("", "", fw::Variant(), nullptr, 6, false, false),
             CrossToolbarItemTVX::Make("btnLog", "Log", fw::Variant(),
                                       testtoolbar::Pair(kBlue, kBlue), 2, true, false)});
    }

    CrossToolbarTVX* toolbar;
};

class SampleWindowRenderTest : public ::testing::Test {
protected:
    // The application object is a member, so it outlives this call and the windows close while it
    // still exists.
    void TearDown() override { testmenus::CloseAllWindows(); }
    testmenus::TestApplication app;
};

// Maps the button's top left corner into the window's coordinates, the same ones the grabbed
// picture uses. The window must be an ancestor of the button, and the layout must have run, or the
// rectangle says nothing about the picture.
QRect ButtonRect(const CrossToolbarTVX& toolbar, const std::string& identifier, QWidget& window) {
    QToolBar* view = toolbar.xMacToolbar->View();
    QWidget* button = view->widgetForAction(toolbar.GetToolbarItemMac(identifier)->NativeAction());
    return QRect(button->mapTo(&window, QPoint(0, 0)), button->size());
}

// Looks for an exact match, so a blended or greyed pixel does not count. QRect's bottom and right
// are the last pixels inside, hence the <=: a rectangle at 0 with height 16 has bottom 15. An
// empty rectangle gives false.
bool Contains(const QImage& image, const QRect& area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == colour) return true;
        }
    }
    return false;
}

TEST_F(SampleWindowRenderTest, MenuBarToolbarAndControlsDrawWhereTheyBelong) {
    auto* window = fw::Window::Create<SampleWindow>();
    window->BuildToolbar();
    window->Show("", false);
    // Lets pending layout and paint events run before the picture is taken and the geometry is
    // read.
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    testsupport::SavePicture(image, "sample-window-toolbar.png");

    // As bottom() is the last line inside, a bar that directly touches the menu bar still passes
    // the strict comparison: a menu bar of height 22 at 0 has bottom 21, and the toolbar then
    // starts at 22.
    const int menuBottom = window->menuBar()->geometry().bottom();
    QToolBar* view = window->toolbar->xMacToolbar->View();
    const QRect bar = view->geometry();
    const QRect content(window->ContentArea()->mapTo(window, QPoint(0, 0)),
                        window->ContentArea()->size());
    EXPECT_GT(bar.top(), menuBottom);
    EXPECT_GT(content.top(), bar.bottom());
    // The size set in the constructor is that of the content area alone; menu bar and toolbar come
    // on top of it.
    EXPECT_EQ(content.size(), QSize(480, 150));

    const QRect add = ButtonRect(*window->toolbar, "btnAdd", *window);
    const QRect remove = ButtonRect(*window->toolbar, "btnRemove", *window);
    const QRect log = ButtonRect(*window->toolbar, "btnLog", *window);
    EXPECT_TRUE(Contains(image, add, QColor(255, 0, 0)));
    // A disabled item is drawn in its disabled look, not in its own colour.
    EXPECT_FALSE(Contains(image, remove, QColor(0, 255, 0)));
    EXPECT_TRUE(Contains(image, log, QColor(0, 0, 255)));
    // The flexible space pushes the last item to the toolbar's right end.
    EXPECT_GT(log.left(), remove.right() + 200);
    EXPECT_GE(log.right(), bar.right() - 20);
    // Icon and label: the caption sits under the icon.
    EXPECT_EQ(
        static_cast<QToolButton*>(
            view->widgetForAction(window->toolbar->GetToolbarItemMac("btnAdd")->NativeAction()))
            ->toolButtonStyle(),
        Qt::ToolButtonTextUnderIcon);

    // The push button's caption draws dark pixels inside its bounds in the content area.
    int dark = 0;
    // The ranges are the button's bounds moved by the content area's origin: 380 to 380 + 80 and
    // 106 to 106 + 28.
    for (int x = content.left() + 380; x < content.left() + 460; ++x) {
        for (int y = content.top() + 106; y < content.top() + 134; ++y) {
            if (image.pixelColor(x, y).lightness() < 100) ++dark;
        }
    }
    EXPECT_GT(dark, 10);
}

}  // namespace
