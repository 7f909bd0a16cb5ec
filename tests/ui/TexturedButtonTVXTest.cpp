/*
 * Draws buttons in a real window and compares their grabbed pixels, then drives them with
 * synthetic mouse and key events. The fixture opens the window before each test and deletes it
 * afterwards, and Place puts a button in it whose Action handler writes the reported position into
 * a list as "x,y". A test therefore has two things to look at: the picture a button shows, and the
 * order and positions of the actions it raised.
 */
#include "ui/controls/TexturedButtonTVX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "fw/Colors.h"
#include "fw/Window.h"
#include "support/TestPictures.h"
#include "support/WidgetInput.h"

namespace {

using testsupport::SendKey;
using testsupport::SendMouse;

// The lowest row whose middle pixel is not the background: the face's outline bottom.
int FaceBottom(QWidget* button) {
    const QImage image = button->grab().toImage();
    const QRgb background = button->palette().window().color().rgb();
    for (int y = image.height() - 1; y >= 0; --y) {
        if (image.pixel(image.width() / 2, y) != background) return y;
    }
    // -1 means that the middle column shows nothing but background, so a face that was not drawn
    // cannot pass for one that ends at row 0.
    return -1;
}

class TexturedButtonTVXTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        window->SetWidth(300);
        window->SetHeight(200);
        window->Show();
        QApplication::setActiveWindow(window);
    }
    void TearDown() override { delete window; }

    TexturedButtonTVX* Place(int width, int height) {
        auto* button = new TexturedButtonTVX(*window);
        button->SetBounds(10, 10, width, height);
        // The handler writes through the fixture, so the list has to outlive the button's input.
        button->Action.Handle([this](int64_t x, int64_t y) {
            actions.push_back(std::to_string(x) + "," + std::to_string(y));
        });
        return button;
    }

    fw::Window* window = nullptr;
    std::vector<std::string> actions;
};

// A face is 19 rows at height 22, ending at row 18, but 23 rows at height 40, ending at row 22,
// because only a dynamic button grows with its height. At 18 the face ends on the widget's last
// row, 17. Each case uses a new button, since its first grab settles the form.
TEST_F(TexturedButtonTVXTest, SizeFormIsFixedAtTheFirstPaint) {
    if (fw::Colors::IsDarkMode()) GTEST_SKIP() << "the light outline is measured here";
    struct Case {
        int height;
        bool dynamic;
        int faceBottom;
    };
    for (const Case& c : std::vector<Case>{
             {22, false, 18}, {18, false, 17}, {23, false, 22}, {30, true, 29}, {40, false, 22}}) {
        TexturedButtonTVX* button = Place(80, c.height);
        button->SetDynamicHeight(c.dynamic);
        EXPECT_EQ(FaceBottom(button), c.faceBottom) << c.height;
        delete button;
    }
    TexturedButtonTVX* resized = Place(80, 22);
    // This grab settles the small form while the height is 22. Without it the first paint would
    // come at height 40 with dynamic height on, and the face would not have to end at 18.
    resized->grab();
    resized->SetHeight(40);
    resized->SetDynamicHeight(true);  // the small form ignores it
    EXPECT_EQ(FaceBottom(resized), 18);
}

// On this 80 by 23 button x = 80 and y = 23 still count as inside, one past the last pixel, and x
// = 81 is outside.
TEST_F(TexturedButtonTVXTest, ActsOnReleaseInsideEdgesIncluded) {
    TexturedButtonTVX* button = Place(80, 23);
    const QImage normal = button->grab().toImage();
    SendMouse(button, QEvent::MouseButtonPress, 5, 5);
    const QImage pressed = button->grab().toImage();
    SendMouse(button, QEvent::MouseMove, 81, 5);
    EXPECT_EQ(button->grab().toImage(), normal);
    SendMouse(button, QEvent::MouseMove, 80, 23);
    EXPECT_EQ(button->grab().toImage(), pressed);
    SendMouse(button, QEvent::MouseButtonRelease, 80, 23);

    SendMouse(button, QEvent::MouseButtonPress, 5, 5);
    // No move comes before this release, so the release position alone must cancel the press. The
    // list still holds just the first "80,23".
    SendMouse(button, QEvent::MouseButtonRelease, 81, 23);
    EXPECT_EQ(button->grab().toImage(), normal);
    // The comparisons above would prove nothing if both looks were the same picture.
    EXPECT_NE(pressed, normal);
    EXPECT_EQ(actions, std::vector<std::string>{"80,23"});

    button->SetDrawPressed(true);
    EXPECT_EQ(button->grab().toImage(), pressed);
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(TexturedButtonTVXTest, KeysAndPushRaiseActionAtTheOrigin) {
    TexturedButtonTVX* button = Place(80, 23);
    EXPECT_TRUE(SendKey(button, Qt::Key_Space, " "));
    EXPECT_TRUE(SendKey(button, Qt::Key_Return, "\r"));
    EXPECT_TRUE(SendKey(button, Qt::Key_Enter, ""));
    EXPECT_FALSE(SendKey(button, Qt::Key_B, "b"));
    button->Push();
    // Space, Return, Enter and Push give one entry each; the unhandled B gives none.
    EXPECT_EQ(actions, std::vector<std::string>(4, "0,0"));
}

TEST_F(TexturedButtonTVXTest, RendersLightAndDarkFaces) {
    TexturedButtonTVX* light = Place(90, 23);
    light->SetCaption("Textured");
    TexturedButtonTVX* dark = Place(90, 23);
    // Place puts each button at (10, 10), so the second and third are moved aside to stand next to
    // the first in the saved picture.
    dark->SetBounds(110, 10, 90, 23);
    dark->SetDarkButton(true);
    dark->SetCaption("Dark");
    TexturedButtonTVX* narrow = Place(16, 23);
    narrow->SetBounds(210, 10, 16, 23);
    narrow->SetCaption("Hidden");
    testsupport::SavePicture(window->grab(), "textured-buttons.png");
    const QImage darkFace = dark->grab().toImage();
    EXPECT_LT(qGray(darkFace.pixel(45, 4)), 80);
    EXPECT_GT(qGray(light->grab().toImage().pixel(10, 4)), 200);
    // No wider than two corner arcs: no caption.
    const QImage withCaption = narrow->grab().toImage();
    // An equal picture after clearing the text shows that "Hidden" was not painted at 16 pixels
    // wide.
    narrow->SetCaption("");
    EXPECT_EQ(narrow->grab().toImage(), withCaption);
}

}  // namespace
