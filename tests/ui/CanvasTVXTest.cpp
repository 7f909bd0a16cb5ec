/*
 * Drives canvas controls with synthetic mouse events and grabs their painted pixels, to fix which
 * handlers fire and where pictures land. The shared fixture gives each test a 300 by 200 window
 * and an event list that recording handlers fill with text such as "drag 6,5". Painting tests
 * render a control with grab and read single pixels, masked to drop the alpha byte. Icon and alert
 * canvases need RaiseOpen first, since they take their size there. The bundle test redirects the
 * static picture lookup to a temporary folder and has to put it back.
 */
#include "ui/controls/CanvasTVX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "app/ImageResources.h"
#include "fw/Window.h"
#include "platform/bundle/Bundle.h"
#include "support/SolidPicture.h"
#include "support/TestEnv.h"
#include "support/WidgetInput.h"
#include "ui/controls/AlertCanvas.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/controls/UtilityButtonBar.h"

namespace {

using testsupport::SolidPicture;

using testsupport::SendMouse;

class CanvasTVXTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        window->SetWidth(300);
        window->SetHeight(200);
    }
    void TearDown() override { delete window; }

    CanvasTVX* Place(int width, int height) {
        auto* canvas = new CanvasTVX(*window);
        canvas->SetBounds(10, 10, width, height);
        return canvas;
    }
    void Record(CanvasTVX* canvas) {
        canvas->MouseUp.Handle([this](int64_t x, int64_t y) { Log("up", x, y); });
        canvas->MouseDrag.Handle([this](int64_t x, int64_t y) { Log("drag", x, y); });
    }
    void Log(const std::string& name, int64_t x, int64_t y) {
        events.push_back(name + " " + std::to_string(x) + "," + std::to_string(y));
    }

    fw::Window* window = nullptr;
    std::vector<std::string> events;
};

// MouseDown's answer decides whether the release is reported: true asks for MouseUp, while false
// or no handler at all suppresses it. Drags are reported either way, but only when the position
// differs from the last one seen.
TEST_F(CanvasTVXTest, PressDragAndReleaseReports) {
    struct Case {
        const char* name;
        bool handled;
        bool answer;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"release wanted", true, true, {"drag 6,5", "drag 5,5", "up 5,5"}},
        {"release not wanted", true, false, {"drag 6,5", "drag 5,5"}},
        {"no handler", false, false, {"drag 6,5", "drag 5,5"}},
    };
    for (const Case& c : cases) {
        CanvasTVX* canvas = Place(40, 30);
        Record(canvas);
        if (c.handled) canvas->MouseDown.Handle([&c](int64_t, int64_t) { return c.answer; });
        events.clear();
        SendMouse(canvas, QEvent::MouseButtonPress, 5, 5);
        EXPECT_TRUE(canvas->MouseIsDown);
        SendMouse(canvas, QEvent::MouseMove, 5, 5);  // where the press was: no drag
        SendMouse(canvas, QEvent::MouseMove, 6, 5);
        SendMouse(canvas, QEvent::MouseMove, 6, 5);
        SendMouse(canvas, QEvent::MouseMove, 5, 5);  // away and back: two drags
        SendMouse(canvas, QEvent::MouseButtonRelease, 5, 5);
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_FALSE(canvas->MouseIsDown);
        delete canvas;
    }
}

// Coordinates are relative to the canvas, not to the window it sits in at 10,10, so a size of 40
// by 30 covers 0 to 39 and 0 to 29.
TEST_F(CanvasTVXTest, PointerIsWithinUpToTheLastPixel) {
    CanvasTVX* canvas = Place(40, 30);
    EXPECT_TRUE(canvas->CheckMouseWithin(39, 0));
    EXPECT_TRUE(canvas->CheckMouseWithin(0, 29));
    EXPECT_FALSE(canvas->CheckMouseWithin(40, 0));
    EXPECT_FALSE(canvas->CheckMouseWithin(0, 30));
    EXPECT_FALSE(canvas->CheckMouseWithin(-1, 0));

    SendMouse(canvas, QEvent::MouseButtonPress, 39, 29);
    EXPECT_TRUE(canvas->MouseIsWithin);
    SendMouse(canvas, QEvent::MouseMove, 40, 29);
    EXPECT_FALSE(canvas->MouseIsWithin);
    // The drag position is kept as it came, outside the canvas, and not held at the edge.
    EXPECT_EQ(canvas->MouseLastDragX, 40);
    SendMouse(canvas, QEvent::MouseButtonRelease, 40, 29);
}

TEST_F(CanvasTVXTest, BackdropIsCentredAndPaintFollows) {
    CanvasTVX* canvas = Place(65, 40);
    // The picture is centred by halving the difference: (65 - 64) / 2 is 0.5, cut to 0, and (40 -
    // 20) / 2 is 10. It therefore covers x 0 to 63 and y 10 to 29, and the checks below sit on
    // both sides of those borders.
    canvas->SetBackdropTVX(SolidPicture(64, 20, qRgb(255, 0, 0)));
    bool painted = false;
    canvas->Paint.Handle([&painted](fw::Graphics& g) {
        painted = true;
        g.SetForeColor(fw::Color{0x0000FF, 0});
        g.FillRect(0, 0, 1, 1);  // over the backdrop
    });
    QImage image = canvas->grab().toImage();
    EXPECT_TRUE(painted);
    EXPECT_EQ(image.pixel(0, 10) & 0xFFFFFF, 0xFF0000u);  // x = 0.5 truncated, y = 10
    EXPECT_EQ(image.pixel(63, 29) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(image.pixel(64, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(image.pixel(0, 9) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);

    // Larger than the canvas: clipped on both sides.
    QImage wide(100, 40, QImage::Format_ARGB32);
    wide.fill(qRgb(0, 255, 0));
    // Source column 17 marks the expected shift: (65 - 100) / 2 is -17.5, and cutting toward zero
    // gives -17, which puts column 17 at x 0. Rounding down to -18 would show the green column 18
    // there.
    for (int y = 0; y < 40; ++y) wide.setPixel(17, y, qRgb(0, 0, 0));  // x = -17.5 truncated
    canvas->SetBackdropTVX(PictureTVX::Make(fw::Picture::FromImage(wide), nullptr));
    canvas->Paint.Clear();
    image = canvas->grab().toImage();
    EXPECT_EQ(image.pixel(0, 5) & 0xFFFFFF, 0x000000u);

    canvas->SetBackdropTVX(nullptr);
    EXPECT_NE(canvas->grab().toImage().pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(CanvasTVXTest, ActivationOfTheWindowReachesTheOwner) {
    CanvasTVX* canvas = Place(40, 30);
    std::vector<std::string> seen;
    canvas->Activate.Handle([&seen] { seen.push_back("activate"); });
    canvas->Deactivate.Handle([&seen] { seen.push_back("deactivate"); });
    fw::Window* other = fw::Window::Create<fw::Window>();
    window->Show();
    other->Show();
    QApplication::setActiveWindow(window);
    QApplication::setActiveWindow(other);
    delete other;
    EXPECT_EQ(seen, (std::vector<std::string>{"activate", "deactivate"}));
}

TEST_F(CanvasTVXTest, IconCanvasesTakeTheirSizeWhenTheyOpen) {
    auto* icon = new ApplicationIconCanvas(*window);
    // RaiseOpen replaces this size with 64 by 64, and the alert's 30 by 30 with 16 by 16.
    icon->SetBounds(0, 0, 48, 48);
    auto* alert = new AlertCanvas(*window);
    alert->SetBounds(0, 60, 30, 30);
    int iconPaints = 0;
    icon->Paint.Handle([&iconPaints](fw::Graphics&) { ++iconPaints; });
    icon->RaiseOpen();
    alert->RaiseOpen();
    EXPECT_EQ(icon->Width(), 64);
    EXPECT_EQ(icon->Height(), 64);
    EXPECT_EQ(alert->Width(), 16);
    EXPECT_EQ(alert->Height(), 16);
    icon->grab();  // no icon anywhere still reaches the owner's Paint
    EXPECT_EQ(iconPaints, 1);
}

TEST_F(CanvasTVXTest, CanvasesDrawTheBundlesPictures) {
    testsupport::TempDir dir;
    const std::filesystem::path resources = dir.Path() / "Orvanel.app" / "Contents" / "Resources";
    std::filesystem::create_directories(resources);
    // The format is named because two of the files have no extension to derive it from. A failed
    // ASSERT leaves the lambda and not the test.
    auto writeSolid = [&resources](const std::string& name, int size, QRgb colour) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((resources / name).string()), "PNG"));
    };
    writeSolid("picAppIcon.png", 64, qRgb(255, 0, 0));
    writeSolid("picAppIcon@2x.png", 128, qRgb(255, 0, 0));
    writeSolid("picModernAlert16px", 16, qRgb(0, 0, 255));  // resources without an extension
    writeSolid("picBorderlessResizer", 8, qRgb(0, 255, 0));
    // Pictures remembered from earlier tests have to go before the new path is used, and the
    // second call below keeps these solid ones from reaching later tests.
    ImageResources::ForgetAllForTesting();
    platform::Bundle::SetExecutableForTesting(dir.Path() / "Orvanel.app" / "Contents" / "MacOS" /
                                              "Orvanel");

    auto* icon = new ApplicationIconCanvas(*window);
    auto* alert = new AlertCanvas(*window);
    auto* handle = new UtilityButtonBar(*window);
    handle->IsResizerHandle = true;
    handle->SetBounds(0, 100, 20, 20);
    icon->RaiseOpen();
    alert->RaiseOpen();
    // The grabs are taken while the bundle path still points at the temporary folder; the checks
    // then work on the finished images alone.
    const QImage iconImage = icon->grab().toImage();
    const QImage alertImage = alert->grab().toImage();
    const QImage handleImage = handle->grab().toImage();
    platform::Bundle::SetExecutableForTesting(std::nullopt);
    ImageResources::ForgetAllForTesting();

    EXPECT_EQ(iconImage.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(iconImage.pixel(63, 63) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(alertImage.pixel(15, 15) & 0xFFFFFF, 0x0000FFu);
    // Centred at 6..13, in the inactive window's dimmed look.
    auto greenish = [&handleImage](int x, int y) {
        // Dimming changes the exact colour, so green has to lead red by more than 40; a grey
        // background has both equal and fails.
        const QRgb pixel = handleImage.pixel(x, y);
        return qGreen(pixel) > qRed(pixel) + 40;
    };
    EXPECT_TRUE(greenish(6, 6));
    EXPECT_TRUE(greenish(13, 13));
    EXPECT_FALSE(greenish(5, 5));
}

}  // namespace
