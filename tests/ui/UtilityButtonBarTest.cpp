/*
 * Drives single bar segments with synthetic mouse moves, presses and keys, and checks the events
 * they raise and the pixels they paint. Time comes from the fixture's tick counter instead of the
 * real clock, so a test decides exactly how far apart two presses are. Segment builds a segment
 * that is either a button or a filler, and Record hooks its events to Log, which turns them into
 * text lines in the order they arrive. Most behaviour is then checked by comparing that list, and
 * the look by reading colours from a grabbed image.
 */
#include "ui/controls/UtilityButtonBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>

#include <string>
#include <utility>
#include <vector>

#include "fw/Clock.h"
#include "fw/Colors.h"
#include "fw/Picture.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"
#include "support/SolidPicture.h"
#include "support/TestPictures.h"
#include "support/WidgetInput.h"

namespace {

using testsupport::SolidPicture;

using testsupport::Click;
using testsupport::SendKey;
using testsupport::SendMouse;

using Point = std::pair<int64_t, int64_t>;

class UtilityButtonBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock counts sixtieths of a second: 30 ticks read as 500,000 microseconds. The
        // lambda reads the counter at each call, so changing ticks moves the time at once.
        fw::SetMicrosecondsSourceForTesting([this] { return ticks * 1e6 / 60.0; });
        window = fw::Window::Create<fw::Window>();
        window->SetWidth(300);
        window->SetHeight(200);
        window->Show();
        QApplication::setActiveWindow(window);
    }
    void TearDown() override {
        testsupport::CloseAllWindows();
        // The time source captures the fixture, so it must be taken out before the fixture is
        // destroyed.
        fw::SetMicrosecondsSourceForTesting(nullptr);
    }

    UtilityButtonBar* Segment(int64_t left, int64_t top, int64_t width, int64_t height,
                              bool button) {
        auto* bar = new UtilityButtonBar(*window);
        bar->SetBounds(left, top, width, height);
        bar->IsButton = button;
        // The painting test reads this border colour back from the pixels, so the two have to
        // change together.
        bar->SetBorderColor(fw::Color{0xB8B8B8, 0});
        bar->RaiseOpen();
        return bar;
    }

    // Records the segment's own events, in order.
    void Record(UtilityButtonBar* bar, bool answerDown) {
        bar->Action.Handle([this](int64_t x, int64_t y) { Log("Action", x, y); });
        bar->DoubleClick.Handle([this](int64_t x, int64_t y) { Log("DoubleClick", x, y); });
        bar->MouseUp.Handle([this](int64_t x, int64_t y) { Log("MouseUp", x, y); });
        bar->MouseDrag.Handle([this](int64_t x, int64_t y) { Log("MouseDrag", x, y); });
        // The answer matters for a filler: with true it goes on to report the release as MouseUp.
        // A button reports its release even after false.
        bar->MouseDown.Handle([this, answerDown](int64_t x, int64_t y) {
            Log("MouseDown", x, y);
            return answerDown;
        });
    }
    void Log(const std::string& name, int64_t x, int64_t y) {
        events.push_back(name + " " + std::to_string(x) + "," + std::to_string(y));
    }

    double ticks = 1000;
    fw::Window* window = nullptr;
    std::vector<std::string> events;
};

// Two presses up to 30 ticks apart make a double click, and 31 is too far. With presses at 0, 10,
// 20 and 30, press 1 completes a pair with press 0, press 2 begins a new one and press 3 completes
// it, which gives {1, 3}.
TEST_F(UtilityButtonBarTest, DoubleClicksComeFromPressTimes) {
    struct Case {
        std::vector<double> pressTicks;
        std::vector<size_t> doubleClickPresses;
    };
    const std::vector<Case> cases = {
        {{0, 30}, {1}},
        {{0, 31}, {}},
        {{0, 10, 20, 30}, {1, 3}},  // a third quick press starts afresh
    };
    for (const Case& c : cases) {
        // A new segment for each case keeps the last press of one case from pairing with the first
        // of the next, as the cases all start again at tick 5000.
        UtilityButtonBar* bar = Segment(0, 0, 32, 23, true);
        std::vector<size_t> seen;
        size_t press = 0;
        // The handler holds press by reference, so it records the index of the click being sent at
        // that moment.
        bar->DoubleClick.Handle([&](int64_t, int64_t) { seen.push_back(press); });
        for (; press < c.pressTicks.size(); ++press) {
            ticks = 5000 + c.pressTicks[press];
            Click(bar, 5, 5);
        }
        EXPECT_EQ(seen, c.doubleClickPresses) << "first gap " << c.pressTicks[1];
        delete bar;
    }
}

TEST_F(UtilityButtonBarTest, OneRealDoubleClickRaisesDoubleClickOnce) {
    UtilityButtonBar* bar = Segment(0, 0, 32, 23, true);
    Record(bar, false);
    // What the toolkit delivers for a double click: the second press is followed by its own
    // double-click report.
    SendMouse(bar, QEvent::MouseButtonPress, 4, 5);
    SendMouse(bar, QEvent::MouseButtonRelease, 4, 5);
    // 12 ticks is within the limit of 30, so the second press itself raises DoubleClick, ahead of
    // its own MouseDown. The toolkit's report that follows adds no line, or DoubleClick would
    // appear twice.
    ticks += 12;
    SendMouse(bar, QEvent::MouseButtonPress, 4, 5);
    SendMouse(bar, QEvent::MouseButtonDblClick, 4, 5);
    SendMouse(bar, QEvent::MouseButtonRelease, 4, 5);

    EXPECT_EQ(events, (std::vector<std::string>{"MouseDown 4,5", "MouseUp 4,5", "Action 4,5",
                                                "DoubleClick 4,5", "MouseDown 4,5", "MouseUp 4,5",
                                                "Action 4,5"}));
}

TEST_F(UtilityButtonBarTest, ButtonActsOnlyWhenReleasedInside) {
    UtilityButtonBar* bar = Segment(0, 0, 32, 23, true);
    Record(bar, false);  // a button reports its release whatever the owner answers
    SendMouse(bar, QEvent::MouseButtonPress, 10, 10);
    // x = 40 lies outside the 32-pixel width. Drags and the release are still reported there, and
    // only Action is held back.
    SendMouse(bar, QEvent::MouseMove, 40, 10);
    SendMouse(bar, QEvent::MouseButtonRelease, 40, 10);
    // A pause longer than the 30-tick limit, so the next press does not add a DoubleClick line.
    ticks += 100;
    SendMouse(bar, QEvent::MouseButtonPress, 10, 10);
    SendMouse(bar, QEvent::MouseMove, 40, 10);
    SendMouse(bar, QEvent::MouseMove, 31, 22);  // back inside, on the last pixel
    SendMouse(bar, QEvent::MouseButtonRelease, 31, 22);

    EXPECT_EQ(events, (std::vector<std::string>{
                          "MouseDown 10,10", "MouseDrag 40,10", "MouseUp 40,10",  // cancelled
                          "MouseDown 10,10", "MouseDrag 40,10", "MouseDrag 31,22", "MouseUp 31,22",
                          "Action 31,22"}));
}

TEST_F(UtilityButtonBarTest, PressedLookFollowsThePointer) {
    UtilityButtonBar* bar = Segment(0, 0, 32, 23, true);
    // Each call grabs the segment again, so it shows the state at that moment. The mask drops the
    // alpha byte and leaves plain RGB to compare.
    auto rowFive = [bar] { return bar->grab().toImage().pixel(16, 5) & 0xFFFFFF; };
    EXPECT_EQ(rowFive(), fw::Colors::IsDarkMode() ? 0x1D1D1Du : 0xF9F9F9u);
    const QRgb normal = rowFive();

    SendMouse(bar, QEvent::MouseButtonPress, 10, 10);
    const QRgb pressed = rowFive();
    SendMouse(bar, QEvent::MouseMove, 40, 10);
    const QRgb draggedOut = rowFive();
    SendMouse(bar, QEvent::MouseMove, 12, 10);
    const QRgb draggedBack = rowFive();
    SendMouse(bar, QEvent::MouseButtonRelease, 12, 10);

    EXPECT_NE(pressed, normal);
    EXPECT_EQ(draggedOut, normal);
    EXPECT_EQ(draggedBack, pressed);
    EXPECT_EQ(rowFive(), normal);
    // The pressed look can also be switched on without a press, and it must be the same colour as
    // the one a press gives.
    bar->SetDrawPressed(true);
    EXPECT_EQ(rowFive(), pressed);
}

// Enter, Return and Space each raise Action at 0,0 on the button. The filler turns down all six
// keys, and other keys are left unhandled on the button as well.
TEST_F(UtilityButtonBarTest, KeysPushOnlyButtons) {
    UtilityButtonBar* button = Segment(0, 0, 32, 23, true);
    UtilityButtonBar* filler = Segment(32, 0, 100, 23, false);
    Record(button, false);
    filler->Action.Handle([this](int64_t x, int64_t y) { Log("filler Action", x, y); });

    struct Case {
        Qt::Key key;
        QString text;
        bool handled;
    };
    for (const Case& c : std::vector<Case>{{Qt::Key_Enter, "", true},
                                           {Qt::Key_Return, "\r", true},
                                           {Qt::Key_Space, " ", true},
                                           {Qt::Key_A, "a", false},
                                           {Qt::Key_Down, "", false},
                                           {Qt::Key_F5, "", false}}) {
        EXPECT_EQ(SendKey(button, c.key, c.text), c.handled) << c.key;
        EXPECT_FALSE(SendKey(filler, c.key, c.text)) << c.key;
    }
    // Push on a filler must stay silent: a "filler Action" line would make the list below longer
    // than the three from the button.
    filler->Push();
    EXPECT_EQ(events, (std::vector<std::string>{"Action 0,0", "Action 0,0", "Action 0,0"}));
}

// The first filler has no MouseDown handler, so its drag is reported but its release is not. The
// second answers true and gets its MouseUp. Neither raises Action, because they are not buttons.
TEST_F(UtilityButtonBarTest, FillerReportsReleaseOnlyWhenItsOwnerAsked) {
    UtilityButtonBar* filler = Segment(0, 0, 200, 23, false);
    UtilityButtonBar* asking = Segment(0, 30, 200, 23, false);
    filler->MouseDrag.Handle([this](int64_t x, int64_t y) { Log("filler MouseDrag", x, y); });
    filler->MouseUp.Handle([this](int64_t x, int64_t y) { Log("filler MouseUp", x, y); });
    Record(asking, true);

    SendMouse(filler, QEvent::MouseButtonPress, 5, 5);
    SendMouse(filler, QEvent::MouseMove, 6, 5);
    SendMouse(filler, QEvent::MouseMove, 6, 5);  // same place: not reported again
    SendMouse(filler, QEvent::MouseButtonRelease, 6, 5);
    ticks += 100;
    Click(asking, 7, 7);

    EXPECT_EQ(events,
              (std::vector<std::string>{"filler MouseDrag 6,5", "MouseDown 7,7", "MouseUp 7,7"}));
}

// The proposal is the pointer's place in the window less the place inside the handle where the
// press landed. Pressed at y = 3 with the pointer at 150, the handle proposes a top of 147.
TEST_F(UtilityButtonBarTest, ResizerHandleProposesFromThePointer) {
    UtilityButtonBar* handle = Segment(0, 100, 200, 6, false);
    handle->IsResizerHandle = true;
    std::vector<int64_t> proposed;
    handle->RequestNewPosition.Handle([&](int64_t position) { proposed.push_back(position); });
    // The real cursor gives the position, while the event only tells the handle that something
    // moved. localX must differ from the last one, since a move to the same place is not reported
    // again.
    auto dragWithPointerAt = [&](int windowY, int localX) {
        QCursor::setPos(window->ContentArea()->mapToGlobal(QPoint(50, windowY)));
        SendMouse(handle, QEvent::MouseMove, localX, 3);
    };

    SendMouse(handle, QEvent::MouseButtonPress, 20, 3);
    dragWithPointerAt(150, 21);
    // The handle now stands where the pointer at 150 would put it, so the second drag proposes
    // nothing and the list keeps its single 147.
    handle->SetTop(147);  // the owner moves it
    dragWithPointerAt(150, 22);
    SendMouse(handle, QEvent::MouseButtonRelease, 22, 3);
    EXPECT_EQ(proposed, std::vector<int64_t>{147});

    ticks += 5;  // this press completes a double click: its drags propose nothing
    SendMouse(handle, QEvent::MouseButtonPress, 20, 3);
    // Without the double click this drag would propose 170 - 3 = 167.
    dragWithPointerAt(170, 23);
    SendMouse(handle, QEvent::MouseButtonRelease, 23, 3);
    EXPECT_EQ(proposed, std::vector<int64_t>{147});

    // This handle is taller than wide, so it proposes a left edge instead: pressed at x = 2 with
    // the pointer at 130, that is 128.
    UtilityButtonBar* upright = Segment(100, 0, 6, 200, false);
    upright->IsResizerHandle = true;
    upright->RequestNewPosition.Handle([&](int64_t position) { proposed.push_back(position); });
    ticks += 100;
    SendMouse(upright, QEvent::MouseButtonPress, 2, 40);
    QCursor::setPos(window->ContentArea()->mapToGlobal(QPoint(130, 40)));
    // y goes from 40 to 41 so that this counts as a new place; x stays at 2.
    SendMouse(upright, QEvent::MouseMove, 2, 41);
    EXPECT_EQ(proposed, (std::vector<int64_t>{147, 128}));
}

TEST_F(UtilityButtonBarTest, PaintsBandsBordersAndTriangle) {
    if (fw::Colors::IsDarkMode()) GTEST_SKIP() << "the light look is checked here";
    // Without caption or icon, the sampled pixels show only the bands, the borders and the
    // triangle.
    UtilityButtonBar* bar = Segment(0, 0, 40, 23, true);
    bar->HasTopBorder = true;
    bar->HasRightBorder = true;
    bar->IsPopupButton = true;
    const QImage image = bar->grab().toImage();
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };

    EXPECT_EQ(at(5, 0), 0xB8B8B8u);    // top border
    EXPECT_EQ(at(39, 12), 0xB8B8B8u);  // right border
    EXPECT_EQ(at(5, 1), 0xFEFEFEu);    // first band, rows 1 to 10
    EXPECT_EQ(at(5, 10), 0xF6F6F6u);
    EXPECT_EQ(at(5, 11), 0xEBEBEBu);  // second band, rows 11 to 22
    EXPECT_EQ(at(5, 22), 0xEBEBEBu);
    EXPECT_EQ(at(29, 11), 0x000000u);  // the drop-down triangle: (26..32, 10) down to (29, 13)
    // Two rows below the triangle's tip the second band shows again, which bounds the triangle
    // from below.
    EXPECT_EQ(at(29, 15), 0xEBEBEBu);
}

TEST_F(UtilityButtonBarTest, DisabledLookShowsTheCurrentIcon) {
    UtilityButtonBar* bar = Segment(0, 0, 32, 23, true);
    bar->SetIcon(SolidPicture(16, 16, qRgb(255, 0, 0)));
    bar->SetEnabled(false);
    // This grab paints the disabled look from the red icon. If a dimmed picture of it were kept,
    // the next grab would still show red after the icon has become blue.
    const QRgb firstRed = bar->grab().toImage().pixel(16, 11);
    bar->SetIcon(SolidPicture(16, 16, qRgb(0, 0, 255)));
    const QRgb disabled = bar->grab().toImage().pixel(16, 11);
    bar->SetEnabled(true);
    const QRgb enabled = bar->grab().toImage().pixel(16, 11);

    EXPECT_GT(qRed(firstRed), qBlue(firstRed));
    EXPECT_GT(qBlue(disabled), qRed(disabled));  // the new icon, dimmed
    // Blue less red measures how strong the colour is; dimming must make that difference smaller.
    EXPECT_LT(qBlue(disabled) - qRed(disabled), qBlue(enabled) - qRed(enabled));
}

// The picture the handler returns is not kept: two grabs ask twice. Once an icon is set it is used
// instead, and the count stays at 2.
TEST_F(UtilityButtonBarTest, ProvideIconsIsAskedAtEveryPaintWhileIconIsNone) {
    UtilityButtonBar* bar = Segment(0, 0, 32, 23, true);
    int asked = 0;
    bar->ProvideIcons.Handle([&asked] {
        ++asked;
        return SolidPicture(16, 16, qRgb(0, 128, 0));
    });
    const QImage first = bar->grab().toImage();
    bar->grab();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(first.pixel(16, 11) & 0xFFFFFF, 0x008000u);  // centred: x 8..23, y 3..18
    bar->SetIcon(SolidPicture(16, 16, qRgb(0, 0, 255)));
    bar->grab();
    EXPECT_EQ(asked, 2);
}

// The room for the text is the width less 24 and less one pixel for each side border: 25 - 24 - 2
// = -1 draws nothing, 40 - 24 = 16 draws a shortened text, and 120 - 24 - 2 = 94 has plenty.
TEST_F(UtilityButtonBarTest, LeftAlignedCaptionNeedsRoom) {
    auto captionDrawn = [this](int64_t width, bool borders) {
        UtilityButtonBar* bar = Segment(0, 0, width, 23, false);
        bar->HasLeftBorder = borders;
        bar->HasRightBorder = borders;
        bar->SetCaptionAlignment(1);
        // Both grabs are brought to one pixel format, so a difference between them comes from the
        // caption.
        const QImage empty = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        bar->SetCaption("Wide caption text");
        const QImage withCaption = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const bool drawn = withCaption != empty;
        delete bar;
        return drawn;
    };
    EXPECT_FALSE(captionDrawn(25, true));  // available width -1
    EXPECT_TRUE(captionDrawn(40, false));  // available width 16, shortened
    EXPECT_TRUE(captionDrawn(120, true));
}

TEST_F(UtilityButtonBarTest, RendersABarUnderAList) {
    const std::vector<QRgb> glyphs = {qRgb(40, 40, 40), qRgb(90, 90, 90), qRgb(140, 140, 140)};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        UtilityButtonBar* button = Segment(static_cast<int64_t>(i) * 32, 50, 32, 23, true);
        button->TextFont = "SmallSystem";
        button->HasTopBorder = true;
        button->HasRightBorder = true;
        // The handler runs at the grab, after the loop has moved on, so it needs its own copy of
        // the colour.
        const QRgb glyph = glyphs[i];
        button->ProvideIcons.Handle([glyph] { return SolidPicture(16, 16, glyph); });
        if (i == 1) button->SetEnabled(false);
    }
    // The filler starts where the three 32-pixel buttons end, at 96, and its 204 pixels reach the
    // window's right edge at 300.
    UtilityButtonBar* filler = Segment(96, 50, 204, 23, false);
    filler->HasTopBorder = true;
    UtilityButtonBar* labelled = Segment(0, 90, 150, 23, true);
    labelled->IsPopupButton = true;
    labelled->HasTopBorder = true;
    labelled->HasBottomBorder = true;
    labelled->SetCaption("Actions");
    const QImage image = window->grab().toImage();
    testsupport::SavePicture(image, "utility-button-bar.png");
    // Row 52 of the window is row 2 of the first button, just under its top border. In the light
    // look it is one step darker than the 0xFEFEFE of row 1.
    EXPECT_EQ(image.pixel(16, 52) & 0xFFFFFF, fw::Colors::IsDarkMode() ? 0x242424u : 0xFDFDFDu);
}

}  // namespace
