// The message box: splitting the text into header and description, sizing the window to it
// (never past the screen's available height), the four roads and the OK button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <string>
#include <vector>

#include "fw/Label.h"
#include "fw/PushButton.h"
#include "fw/Screen.h"
#include "support/OpenWindows.h"
#include "support/TestPictures.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/ccMsgBox.h"
#include "ui/window/wndMsgBox.h"
#include "ui/window/wndMsgBoxModal.h"
#include "ui/window/wndMsgBoxSheet.h"

namespace {

// One tall screen, so that only the texts decide the sizes unless a test says otherwise.
fw::Screen ScreenWithAvailableHeight(int64_t height) {
    fw::Screen screen;
    screen.Width = 1600;
    // The 30 units at the top are outside the available area, so full and available height differ
    // and cannot be mistaken for each other.
    screen.Height = height + 30;
    screen.AvailableTop = 30;
    screen.AvailableWidth = 1600;
    screen.AvailableHeight = height;
    return screen;
}

std::string LongText(int lines) {
    std::string text = "A message with a long description";
    text += "\n\n";
    for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + " of the details.\n";
    return text;
}

using testsupport::OpenWindowsOf;

class MsgBoxTest : public testing::Test {
protected:
    // Sizing reads the screen's available height, so the made-up screen has to be in place before
    // a message is filled.
    void SetUp() override {
        fw::Screen::SetScreensForTesting(std::vector{ScreenWithAvailableHeight(5000)});
    }
    void TearDown() override {
        for (fw::Window* window : fw::Window::OpenWindows()) window->Close();
        // Lets whatever the closing has queued run while the test's screen still stands.
        QApplication::processEvents();
        fw::Screen::SetScreensForTesting(std::nullopt);
    }

    // A message window filled as the message function fills it, not shown.
    wndMsgBoxModal* Filled(const std::string& text, bool replaceQuotes = false) {
        auto* host = fw::Window::Create<wndMsgBoxModal>();
        CoreBasicUI::MsgBoxTVX_Setup(*host->ctnMsgBox(), text, replaceQuotes);
        return host;
    }
};

struct SplitCase {
    const char* name;
    std::string text;
    bool headerShown;
    std::string header;
    std::string description;
};

TEST_F(MsgBoxTest, SplitsAtTheFirstBlankLine) {
    // Two line endings in a row make the split, be they LF, CR or CR LF, also mixed. The first
    // such pair is removed and a third ending stays with the description. Endings inside the
    // description become LF: "Body\rmore" turns into "Body\nmore". A line of spaces does not
    // split.
    const std::vector<SplitCase> cases = {
        {"one paragraph", "Saved.\nAll of it.", true, "Saved.\nAll of it.", ""},
        {"LF LF", "Head\n\nBody", true, "Head", "Body"},
        {"CR LF CR LF", "Head\r\n\r\nBody", true, "Head", "Body"},
        {"CR CR", "Head\r\rBody", true, "Head", "Body"},
        {"mixed endings", "Head\r\n\nBody\rmore", true, "Head", "Body\nmore"},
        {"spaces are no blank line", "Head\n  \nBody", true, "Head\n  \nBody", ""},
        {"three line endings", "Head\n\n\nBody", true, "Head", "\nBody"},
        {"leading blank line", "\n\nOnly body", false, "", "Only body"},
        {"empty", "", false, "", ""},
        {"apostrophes stay", "Can't open 'x'", true, "Can't open 'x'", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ccMsgBox& panel = *Filled(c.text)->ctnMsgBox();
        EXPECT_EQ(panel.lblHeader()->Visible(), c.headerShown);
        // With no text before the blank line the header is hidden, and its text is then not
        // checked.
        if (c.headerShown) {
            EXPECT_EQ(panel.lblHeader()->Text(), c.header);
        }
        EXPECT_EQ(panel.lblDescription()->Text(), c.description);
    }
}

TEST_F(MsgBoxTest, ReplacesApostrophesOnlyWhenAsked) {
    // The replacement reaches both parts of the message, header and description.
    ccMsgBox& panel = *Filled("Can't open 'x'\n\nIt's gone", true)->ctnMsgBox();
    EXPECT_EQ(panel.lblHeader()->Text(), "Can\"t open \"x\"");
    EXPECT_EQ(panel.lblDescription()->Text(), "It\"s gone");
}

TEST_F(MsgBoxTest, TextThatIsNoUtf8IsMadeUtf8) {
    // The single byte E9 is not valid UTF-8. It is read as the Latin-1 letter and comes out as the
    // two bytes C3 A9.
    ccMsgBox& panel = *Filled(std::string("caf\xe9", 4))->ctnMsgBox();
    EXPECT_EQ(panel.lblHeader()->Text(), "caf\xc3\xa9");
}

TEST_F(MsgBoxTest, HeaderDescriptionAndButtonFollowTheMeasuredHeights) {
    wndMsgBoxModal* host = Filled("A header\n\nA description");
    ccMsgBox& panel = *host->ctnMsgBox();
    fw::Label& header = *panel.lblHeader();
    fw::Label& description = *panel.lblDescription();
    EXPECT_EQ(header.Top(), 15);
    EXPECT_GT(header.Height(), 0);
    // The description follows the measured height of the header with a gap of 8.
    EXPECT_EQ(description.Top(), header.Top() + header.Height() + 8);
    EXPECT_GT(description.Height(), 0);
    // A short text leaves the icon to decide the button's place.
    EXPECT_EQ(panel.btnDismiss()->Top(), 91);
    // The window ends 20 below the button. With the button at 91 and 20 high, that gives 91 + 20 +
    // 20 = 131.
    EXPECT_EQ(host->Height(), 131);
    EXPECT_EQ(host->Width(), 475);
    EXPECT_EQ(panel.Height(), 131);
    // No scroll area is made as long as the text fits the screen.
    EXPECT_EQ(panel.TextScroller(), nullptr);
}

TEST_F(MsgBoxTest, EmptyTextGivesTheSmallestWindow) {
    wndMsgBoxModal* host = Filled("");
    ccMsgBox& panel = *host->ctnMsgBox();
    // Without a header the description moves up to 15, the place where the header would begin.
    EXPECT_EQ(panel.lblDescription()->Top(), 15);
    EXPECT_EQ(host->Height(), 131);
}

TEST_F(MsgBoxTest, LongDescriptionGrowsTheWindow) {
    wndMsgBoxModal* host = Filled(LongText(30));
    ccMsgBox& panel = *host->ctnMsgBox();
    fw::Label& description = *panel.lblDescription();
    fw::PushButton& button = *panel.btnDismiss();
    EXPECT_GT(description.Height(), 300);
    // Once the text reaches below the icon it decides the button's place, 12 under the
    // description.
    EXPECT_EQ(button.Top(), description.Top() + description.Height() + 12);
    EXPECT_EQ(host->Height(), button.Top() + button.Height() + 20);
    // The button keeps its distance to the right edge.
    EXPECT_EQ(button.Left(), 371);
    EXPECT_EQ(panel.TextScroller(), nullptr);
}

TEST_F(MsgBoxTest, WindowNeverGrowsPastTheAvailableHeightAndTheTextScrolls) {
    // The smaller screen has to be set before the message is filled, since the sizes are worked
    // out during filling.
    fw::Screen::SetScreensForTesting(std::vector{ScreenWithAvailableHeight(400)});
    wndMsgBoxModal* host = Filled(LongText(80));
    ccMsgBox& panel = *host->ctnMsgBox();
    fw::PushButton& button = *panel.btnDismiss();
    const int64_t frame = host->GetWindowFrameHeight();

    // The available height has to hold the window's frame too, so content and frame together make
    // up the 400.
    EXPECT_EQ(host->Height() + frame, 400);
    EXPECT_EQ(host->Height(), button.Top() + button.Height() + 20);
    QScrollArea* scroller = panel.TextScroller();
    ASSERT_NE(scroller, nullptr);
    // The scroll area takes the whole space for text, from 15 at the top to 12 above the button.
    EXPECT_EQ(scroller->y(), 15);
    EXPECT_EQ(scroller->y() + scroller->height(), button.Top() - 12);
    // The whole description is there to scroll to.
    fw::Label& description = *panel.lblDescription();
    // The label now lives in the scroll area's content widget, so its position counts from there
    // and no longer from the panel.
    EXPECT_EQ(description.Widget()->parentWidget(), scroller->widget());
    EXPECT_EQ(description.Top() + description.Height(), scroller->widget()->height());
    EXPECT_TRUE(panel.lblHeader()->Visible());

    host->Show();
    QApplication::processEvents();
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    const QImage image = host->grab().toImage();
    testsupport::SavePicture(image, "msgbox-scrolling.png");
    // The picture is measured in device pixels, so the window's height is scaled by the pixel
    // ratio.
    EXPECT_EQ(image.height(), host->Height() * image.devicePixelRatio());
}

TEST_F(MsgBoxTest, RenderedMessageShowsIconTextAndButton) {
    QPixmap icon(128, 128);
    // A single strong colour makes the icon easy to find in the rendered picture.
    icon.fill(QColor(200, 30, 30));
    QApplication::setWindowIcon(QIcon(icon));
    wndMsgBoxModal* host = Filled(
        "The watcher could not be saved.\n\nThe preferences folder is not writable. "
        "Check its permissions and try again; nothing has been changed.");
    host->Show();
    QApplication::processEvents();
    const QImage image = host->grab().toImage();
    testsupport::SavePicture(image, "msgbox.png");
    // The icon belongs to the whole application, so it is reset for later tests. The picture has
    // been taken already.
    QApplication::setWindowIcon(QIcon());

    ccMsgBox& panel = *host->ctnMsgBox();
    // The first point lies well inside the icon and the second left of it, which together pin down
    // that the icon is drawn and does not start further left.
    EXPECT_EQ(image.pixelColor(24 + 32, 15 + 32), QColor(200, 30, 30));
    EXPECT_NE(image.pixelColor(20, 15 + 32), QColor(200, 30, 30));
    // The header is drawn in its place: some of its pixels differ from the background.
    const QColor background = image.pixelColor(2, 2);
    bool headerDrawn = false;
    // The search begins at 104, to the right of the icon, and stays within the header's height, so
    // neither icon nor description can pass for the header.
    for (int x = 104; x < 300 && !headerDrawn; ++x) {
        for (int y = 15; y < 15 + panel.lblHeader()->Height(); ++y) {
            if (image.pixelColor(x, y) != background) headerDrawn = true;
        }
    }
    EXPECT_TRUE(headerDrawn);
}

// Presses OK of the message window once the message function has shown it.
void PressOkWhenShown(std::vector<std::string>* seen) {
    // The modal message does not return until it is dismissed, so the press is scheduled before
    // the call and runs in the event loop that the message keeps going. The list has to outlive
    // that call.
    QTimer::singleShot(20, [seen] {
        for (fw::Window* window : fw::Window::OpenWindows()) {
            auto* host = dynamic_cast<WindowTVX*>(window);
            ccMsgBox* panel = nullptr;
            if (auto* modal = dynamic_cast<wndMsgBoxModal*>(window)) {
                seen->push_back("modal " + std::to_string(modal->AnimationStyle()));
                panel = modal->ctnMsgBox();
            } else if (auto* sheet = dynamic_cast<wndMsgBoxSheet*>(window)) {
                seen->push_back("sheet");
                panel = sheet->ctnMsgBox();
            }
            // Windows that are no message, such as the sheet's parent, are passed over.
            if (panel == nullptr) continue;
            seen->push_back(host->IncludeInWindowMenu ? "listed" : "unlisted");
            seen->push_back(host->isModal() ? "blocking" : "free");
            panel->btnDismiss()->Push();
            // Pushing OK closes the window, so the loop ends here and one call dismisses one
            // message.
            return;
        }
    });
}

TEST_F(MsgBoxTest, ModalRoadReturnsWhenOkIsPressed) {
    std::vector<std::string> seen;
    PressOkWhenShown(&seen);
    // The third argument asks for a blocking message, the fourth for a sheet, and the last is the
    // sheet's parent.
    CoreBasicUI::MsgBoxTVX("Done\n\nAll saved.", false, true, false, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"modal 5", "unlisted", "blocking"}));
    EXPECT_TRUE(OpenWindowsOf<wndMsgBoxModal>().empty());
}

TEST_F(MsgBoxTest, SheetWithoutParentFallsBackToTheModalWindow) {
    std::vector<std::string> seen;
    PressOkWhenShown(&seen);
    CoreBasicUI::MsgBoxTVX("Done", false, true, true, nullptr);
    // A sheet needs a window to hang on. Without one the same modal window appears as if no sheet
    // had been asked for.
    EXPECT_EQ(seen, (std::vector<std::string>{"modal 5", "unlisted", "blocking"}));
}

TEST_F(MsgBoxTest, ModalSheetOverTheParentReturnsWhenOkIsPressed) {
    auto* parent = fw::Window::Create<WindowTVX>();
    parent->Show();
    std::vector<std::string> seen;
    PressOkWhenShown(&seen);
    CoreBasicUI::MsgBoxTVX("Done", false, true, true, parent);
    // The modal flag still holds for a sheet: it blocks, and the call returns after OK.
    EXPECT_EQ(seen, (std::vector<std::string>{"sheet", "unlisted", "blocking"}));
    EXPECT_TRUE(OpenWindowsOf<wndMsgBoxSheet>().empty());
}

TEST_F(MsgBoxTest, NonModalRoadsReturnAtOnceWithTheWindowOpen) {
    CoreBasicUI::MsgBoxTVX("First", false, false, false, nullptr);
    CoreBasicUI::MsgBoxTVX("Second", false, false, true, nullptr);
    const std::vector<wndMsgBox*> plain = OpenWindowsOf<wndMsgBox>();
    // The second message asked for a sheet but has no parent, so it too becomes a plain window,
    // which makes two.
    ASSERT_EQ(plain.size(), 2u);
    for (wndMsgBox* window : plain) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->AnimationStyle(), 5);
        EXPECT_FALSE(window->IncludeInWindowMenu);
        EXPECT_TRUE(window->HasCloseBoxTVX());
    }

    auto* parent = fw::Window::Create<WindowTVX>();
    parent->Show();
    CoreBasicUI::MsgBoxTVX("Third", false, false, true, parent);
    const std::vector<wndMsgBoxSheet*> sheets = OpenWindowsOf<wndMsgBoxSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(sheets[0]->isVisible());

    plain[0]->ctnMsgBox()->btnDismiss()->Push();
    // OK closes its own message and leaves the other plain one open.
    EXPECT_EQ(OpenWindowsOf<wndMsgBox>().size(), 1u);
}

}  // namespace
