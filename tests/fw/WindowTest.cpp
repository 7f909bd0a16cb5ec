/*
 * Drives fw::Window through real Qt widgets and checks what it reports back. Most tests create an
 * EventWindow with Window::Create, act on it by public calls, and then compare the strings it
 * recorded, its geometry or the static front-to-back window list. Closing takes a window off that
 * list at once but leaves its deletion to Qt, so tests still read a window after Close. The list
 * is shared by the whole process, which is why the fixture empties it after each test. A sample
 * window is rendered and checked pixel by pixel, and the screen list is tested without the
 * fixture.
 */
#include "fw/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

#include "fw/Application.h"
#include "fw/Canvas.h"
#include "fw/CheckBox.h"
#include "fw/Exceptions.h"
#include "fw/GroupBox.h"
#include "fw/Label.h"
#include "fw/MenuItem.h"
#include "fw/ProgressBar.h"
#include "fw/PushButton.h"
#include "fw/Screen.h"
#include "fw/TextField.h"
#include "support/ExceptionSink.h"
#include "support/OpenWindows.h"
#include "support/TestPictures.h"

namespace {

// Records the events that the framework raises, in order.
class EventWindow : public fw::Window {
public:
    // The label's handler is attached in the constructor, before Create raises Open, so the
    // label's event is recorded along with the window's own.
    explicit EventWindow(Frame frame = Frame::Document) : fw::Window(frame) {
        label = new fw::Label(*this);
        label->Open.Handle([this] { events.push_back("label Open"); });
    }
    ~EventWindow() override { *destroyedFlag = true; }

    std::vector<std::string> events;
    // Returned by CancelClose: true keeps the window open.
    bool refuseClose = false;
    // Makes CancelClose throw after it has recorded the call, so a test sees both the event and
    // the exception.
    bool throwInCancelClose = false;
    // The argument of the latest CancelClose. It is also false before any call, so a false value
    // means something only when "CancelClose" is among the events.
    bool lastAppQuitting = false;
    fw::Label* label;
    // A test copies this pointer before it closes the window. The shared bool outlives the window,
    // so it can be read after the destructor has set it.
    std::shared_ptr<bool> destroyedFlag = std::make_shared<bool>(false);

protected:
    void Open() override { events.push_back("Open"); }
    bool CancelClose(bool appQuitting) override {
        events.push_back("CancelClose");
        lastAppQuitting = appQuitting;
        if (throwInCancelClose) throw std::runtime_error("cancel failed");
        return refuseClose;
    }
    void CloseEvent() override { events.push_back("Close"); }
    void MaximizeEvent() override { events.push_back("Maximize"); }
    void MinimizeEvent() override { events.push_back("Minimize"); }
    void RestoreEvent() override { events.push_back("Restore"); }
    void FullScreenEntered() override { events.push_back("FullScreenEntered"); }
    void FullScreenExited() override { events.push_back("FullScreenExited"); }
    void Activate() override { events.push_back("Activate"); }
    void Deactivate() override { events.push_back("Deactivate"); }
};

// Closes every window a test left open, so the window list starts empty.
class WindowTest : public ::testing::Test {
protected:
    // Googletest calls this even when an ASSERT ended the test body early, so one failed test does
    // not spoil the window counts of the next.
    void TearDown() override { testsupport::CloseAllWindows(); }
};

TEST_F(WindowTest, CreateRaisesOpenOnceWithTheSubclassHandlerAfterTheControls) {
    auto* window = fw::Window::Create<EventWindow>();
    // Create has already raised Open. Neither this explicit call nor Show may raise it again, so
    // the list below holds a single "Open", after the label's.
    window->RaiseOpen();
    window->Show();
    EXPECT_EQ(window->events, (std::vector<std::string>{"label Open", "Open"}));
}

TEST_F(WindowTest, ContentAreaGeometryIsSetAndReadInScreenPixels) {
    // The same numbers must come back whether the window was shown first or not, with the menu bar
    // in place in both rounds.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        auto* window = fw::Window::Create<EventWindow>();
        auto menu = std::make_shared<fw::MenuItem>();
        menu->Append(std::make_shared<fw::MenuItem>("File"));
        window->SetMenuBar(menu);
        if (shown) window->Show();
        window->SetWidth(420);
        window->SetHeight(260);
        window->SetLeft(130);
        window->SetTop(90);
        EXPECT_EQ(window->Width(), 420);
        EXPECT_EQ(window->Height(), 260);
        EXPECT_EQ(window->Left(), 130);
        EXPECT_EQ(window->Top(), 90);
        // The menu bar lies above the content area, inside the window's frame.
        const fw::Rect frame = window->FrameBounds();
        // The frame may be larger than content plus menu bar, as a platform can add a title bar
        // and borders, so these are limits and not exact values. With a menu bar 22 pixels high,
        // the frame is at least 282 high and its top is at most 68.
        EXPECT_GE(frame.Height, 260 + window->menuBar()->height());
        EXPECT_LE(frame.Top, 90 - window->menuBar()->height());
    }
}

TEST_F(WindowTest, AddingAMenuBarKeepsTheContentSize) {
    auto* window = fw::Window::Create<EventWindow>();
    window->SetWidth(300);
    window->SetHeight(200);
    auto menu = std::make_shared<fw::MenuItem>();
    menu->Append(std::make_shared<fw::MenuItem>("Edit"));
    // The menu bar needs room of its own. The window has to grow by its height, or the content
    // would shrink below the 200 set above.
    window->SetMenuBar(menu);
    EXPECT_EQ(window->Width(), 300);
    EXPECT_EQ(window->Height(), 200);
}

TEST_F(WindowTest, WindowListRunsFrontToBackAndDropsClosedWindows) {
    auto* a = fw::Window::Create<EventWindow>();
    auto* b = fw::Window::Create<EventWindow>();
    // Windows that have not been shown are listed too, here in the order of their creation.
    EXPECT_EQ(fw::Window::OpenWindows(), (std::vector<fw::Window*>{a, b}));
    b->Show();
    a->Show();
    EXPECT_EQ(fw::Window::WindowAt(0), a);
    // Show on a window that is already visible still brings it to the front, which turns the order
    // a, b into b, a.
    b->Show();
    EXPECT_EQ(fw::Window::OpenWindows(), (std::vector<fw::Window*>{b, a}));
    EXPECT_NE(a->Handle(), b->Handle());
    EXPECT_EQ(fw::Window::FromHandle(a->Handle()), a);
    // Two windows take the indexes 0 and 1. The index after the last gives null and does not
    // throw.
    EXPECT_EQ(fw::Window::WindowAt(2), nullptr);

    // Taken while b is open, so that the lookup below uses a handle that was valid and whose
    // window has since left the list.
    const int64_t handleB = b->Handle();
    ASSERT_TRUE(b->Close());
    EXPECT_EQ(fw::Window::OpenWindows(), (std::vector<fw::Window*>{a}));
    EXPECT_EQ(fw::Window::FromHandle(handleB), nullptr);
}

TEST_F(WindowTest, ActivationRaisesEventsAndBringsTheWindowToTheFront) {
    auto* a = fw::Window::Create<EventWindow>();
    auto* b = fw::Window::Create<EventWindow>();
    a->Show();
    b->Show();
    // Makes b the active window first, so that the switch to a takes activation from b and both
    // events can occur.
    QApplication::setActiveWindow(b);
    // Creating and showing the windows has already recorded events; only those of the switch below
    // may remain.
    a->events.clear();
    b->events.clear();
    QApplication::setActiveWindow(a);
    EXPECT_EQ(fw::Window::WindowAt(0), a);
    EXPECT_EQ(a->events, std::vector<std::string>{"Activate"});
    EXPECT_EQ(b->events, std::vector<std::string>{"Deactivate"});
}

TEST_F(WindowTest, CancelCloseDecidesWhetherTheCloseRoadRuns) {
    auto* window = fw::Window::Create<EventWindow>();
    window->Show();
    window->refuseClose = true;
    EXPECT_FALSE(window->Close());
    EXPECT_FALSE(window->IsClosed());
    EXPECT_EQ(fw::Window::WindowCount(), 1);

    window->refuseClose = false;
    // Copied now, because window may not be read once the deferred deletion below has run.
    auto destroyed = window->destroyedFlag;
    EXPECT_TRUE(window->Close());
    // The first CancelClose belongs to the refused attempt and the second to the allowed one.
    // "Close" follows only the allowed one.
    EXPECT_EQ(window->events, (std::vector<std::string>{"label Open", "Open", "CancelClose",
                                                        "CancelClose", "Close"}));
    EXPECT_FALSE(window->lastAppQuitting);
    EXPECT_EQ(fw::Window::WindowCount(), 0);
    // Delivers the pending deletion by hand, as no event loop runs here. Up to this line the
    // closed window was still a live object; after it the pointer dangles.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(*destroyed);
}

TEST_F(WindowTest, QuittingTellsCancelCloseAndStopsAtARefusal) {
    fw::Application app;
    auto* keeps = fw::Window::Create<EventWindow>();
    auto* goes = fw::Window::Create<EventWindow>();
    keeps->Show();
    goes->Show();  // front
    keeps->refuseClose = true;
    // Quit asks from front to back: goes agrees and leaves the list, then keeps refuses and stays.
    // Were keeps in front, its refusal would come first and goes would not be asked.
    app.Quit();
    // goes is closed by now and can be read only because its deletion is still pending.
    EXPECT_TRUE(goes->lastAppQuitting);
    EXPECT_TRUE(keeps->lastAppQuitting);
    EXPECT_EQ(fw::Window::OpenWindows(), (std::vector<fw::Window*>{keeps}));
}

TEST_F(WindowTest, ExceptionInCancelCloseKeepsTheWindowAndReachesTheHandler) {
    // Must exist before Close is called. The exception does not leave Close; its text arrives in
    // the sink's messages.
    testsupport::ExceptionSink sink;
    auto* window = fw::Window::Create<EventWindow>();
    window->Show();
    window->throwInCancelClose = true;
    // An exception in CancelClose counts as a refusal, so Close returns false and the window stays
    // open.
    EXPECT_FALSE(window->Close());
    EXPECT_EQ(sink.messages, std::vector<std::string>{"cancel failed"});
    EXPECT_FALSE(window->IsClosed());
}

TEST_F(WindowTest, WindowStatesRaiseTheirEvents) {
    auto* window = fw::Window::Create<EventWindow>();
    window->Show();
    window->events.clear();
    window->Maximize();
    EXPECT_TRUE(window->IsMaximized());
    window->Restore();
    window->Minimize();
    EXPECT_TRUE(window->IsMinimized());
    window->Restore();
    window->SetFullScreen(true);
    EXPECT_TRUE(window->FullScreen());
    window->SetFullScreen(false);
    // Restore raises the same event after Maximize and after Minimize, while leaving full screen
    // raises only "FullScreenExited".
    EXPECT_EQ(window->events,
              (std::vector<std::string>{"Maximize", "Restore", "Minimize", "Restore",
                                        "FullScreenEntered", "FullScreenExited"}));
}

TEST_F(WindowTest, FrameTypesAndTitleBarSwitches) {
    struct Case {
        fw::Window::Frame frame;
        Qt::WindowType type;
        bool onTop;
    };
    // Floating and GlobalFloating share the type Qt::Tool and differ only in the stays-on-top
    // hint; Sheet and MovableModal both become Qt::Dialog.
    for (const Case& c : {Case{fw::Window::Frame::Document, Qt::Window, false},
                          Case{fw::Window::Frame::MovableModal, Qt::Dialog, false},
                          Case{fw::Window::Frame::Floating, Qt::Tool, false},
                          Case{fw::Window::Frame::GlobalFloating, Qt::Tool, true},
                          Case{fw::Window::Frame::Sheet, Qt::Dialog, false},
                          Case{fw::Window::Frame::TexturedDocument, Qt::Window, false}}) {
        SCOPED_TRACE(static_cast<int>(c.frame));
        auto* window = fw::Window::Create<EventWindow>(c.frame);
        EXPECT_EQ(window->FrameType(), c.frame);
        // windowType() returns only the type bits of the flags, so hints such as stays-on-top do
        // not disturb the comparison.
        EXPECT_EQ(window->windowType(), c.type);
        EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
        delete window;
    }
    auto* window = fw::Window::Create<EventWindow>();
    window->Show();
    // Qt hides a visible widget when its window flags are set, so the window has to be visible
    // again after the switch. The other two buttons must keep their state.
    window->SetMinimizeButton(false);
    EXPECT_FALSE(window->MinimizeButton());
    EXPECT_TRUE(window->MaximizeButton());
    EXPECT_TRUE(window->CloseButton());
    EXPECT_TRUE(window->isVisible());  // changing a switch does not hide the window
}

TEST_F(WindowTest, NotResizeableWindowStillTakesSizesFromCode) {
    auto* window = fw::Window::Create<EventWindow>();
    window->SetResizeable(false);
    window->SetWidth(475);
    window->SetHeight(131);
    EXPECT_EQ(window->Width(), 475);
    EXPECT_EQ(window->Height(), 131);
    // A fixed size means that minimum and maximum are equal. Setting a size from code therefore
    // has to move both limits along, here to 475 by 131.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

// The window itself, not only its content area, takes the size: limits set before the size must
// not leave the window at its old size around a smaller content area.
TEST_F(WindowTest, SizeLimitsAndSizesShapeTheWholeWindow) {
    struct Case {
        bool resizeable;
        int64_t limit;     // minimum = maximum = limit x limit, set before the size
        int64_t size;      // then set as width and height
        int64_t expected;  // the content's and the window's side
    };
    // In the last row the limits are 300 and the size asked for is 500, so content and window both
    // end at 300. The 285 and 700 rows force the window to shrink below and grow beyond the size
    // it starts with.
    const Case cases[] = {
        {false, 285, 285, 285},  // a fixed-size dialog smaller than a new window
        {true, 285, 285, 285},
        {true, 700, 700, 700},   // larger than a new window
        {false, 300, 500, 300},  // a size beyond the maximum stops there
    };
    for (const Case& c : cases) {
        auto* window = fw::Window::Create<EventWindow>();
        window->SetResizeable(c.resizeable);
        window->SetMinimumSize(c.limit, c.limit);
        window->SetMaximumSize(c.limit, c.limit);
        window->SetWidth(c.size);
        window->SetHeight(c.size);
        EXPECT_EQ(window->Width(), c.expected) << c.limit << " " << c.resizeable;
        // Width() is the content area's and width() the whole widget's. They agree here because
        // this window has no menu bar.
        EXPECT_EQ(window->width(), c.expected) << c.limit << " " << c.resizeable;
        EXPECT_EQ(window->height(), c.expected) << c.limit << " " << c.resizeable;
        delete window;
    }
}

TEST_F(WindowTest, ShowModalReturnsWhenTheWindowCloses) {
    auto* window = fw::Window::Create<EventWindow>(fw::Window::Frame::MovableModal);
    // Becomes null if the window is deleted, so it shows whether the object still exists when
    // ShowModal returns.
    QPointer<fw::Window> guard(window);
    // ShowModal does not return until the window closes, so the checks and the Close have to be
    // scheduled before the call. With window as context, Qt drops the timer call if the window is
    // gone.
    QTimer::singleShot(10, window, [window] {
        EXPECT_TRUE(window->isModal());
        window->Close();
    });
    window->ShowModal();
    // An ASSERT, because the next line reads the window and must not run once it is deleted.
    ASSERT_TRUE(guard);
    EXPECT_TRUE(window->IsClosed());
}

TEST_F(WindowTest, ShowModalWithinIsModalToTheParentOnly) {
    auto* parent = fw::Window::Create<EventWindow>();
    parent->Show();
    auto* sheet = fw::Window::Create<EventWindow>(fw::Window::Frame::Sheet);
    // Set inside the timer call. Without it the test would pass even if the checks there had not
    // run.
    bool checked = false;
    QTimer::singleShot(10, sheet, [&] {
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), parent);
        // A Qt widget with a parent is normally embedded in it. The sheet has a parent and must
        // still be a window of its own.
        EXPECT_TRUE(sheet->isWindow());
        checked = true;
        sheet->Close();
    });
    sheet->ShowModalWithin(*parent);
    EXPECT_TRUE(checked);
    EXPECT_EQ(fw::Window::OpenWindows(), (std::vector<fw::Window*>{parent}));
}

// The sample window: a menu bar, a group box with controls and a canvas.
class SampleWindow : public fw::Window {
public:
    // All bounds here are in content coordinates, below the menu bar. The rendering test repeats
    // these numbers, so a changed size or position must be changed there too.
    SampleWindow() {
        SetTitle("Sample");
        SetWidth(360);
        SetHeight(200);
        auto menu = std::make_shared<fw::MenuItem>();
        menu->Append(std::make_shared<fw::MenuItem>("File"));
        menu->Append(std::make_shared<fw::MenuItem>("Edit"));
        SetMenuBar(menu);

        auto* group = new fw::GroupBox(*this);
        group->SetCaption("Options");
        group->SetBounds(10, 10, 200, 110);
        auto* check = new fw::CheckBox(*this, group);
        check->SetCaption("Move windows");
        check->SetValue(true);
        check->SetBounds(20, 35, 170, 22);
        auto* field = new fw::TextField(*this, group);
        field->SetText("Watcher");
        field->SetBounds(20, 70, 170, 24);
        button = new fw::PushButton(*this);
        button->SetCaption("OK");
        button->SetBounds(270, 160, 80, 28);
        auto* progress = new fw::ProgressBar(*this);
        progress->SetMaximum(10);
        progress->SetValue(5);
        progress->SetBounds(10, 160, 200, 20);
        canvas = new fw::Canvas(*this);
        canvas->SetBounds(230, 10, 120, 110);
        // Drawn in the canvas's own coordinates. With the canvas at 230, 10 the red area covers x
        // 250 to 329 and y 30 to 99 of the content area.
        canvas->Paint.Handle([](QPainter* g) { g->fillRect(20, 20, 80, 70, QColor(255, 0, 0)); });
    }
    fw::PushButton* button;
    fw::Canvas* canvas;

protected:
    // Covers x 220 to 259 and y 125 to 149, a spot that none of the controls overlaps, so its
    // colour can come only from the window itself.
    void Paint(QPainter* g) override { g->fillRect(220, 125, 40, 25, QColor(0, 0, 255)); }
};

TEST_F(WindowTest, SampleWindowRendersMenuBarAndControls) {
    auto* window = fw::Window::Create<SampleWindow>();
    window->Show();
    // Lets Qt handle the pending show and layout events before the picture is taken.
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    testsupport::SavePicture(image, "sample-window.png");
    const int menuHeight = window->menuBar()->height();
    ASSERT_GT(menuHeight, 0);
    EXPECT_EQ(image.height(), menuHeight + 200);
    EXPECT_EQ(image.width(), 360);
    // The canvas's red square, in content coordinates shifted below the menu bar.
    EXPECT_EQ(image.pixelColor(230 + 60, menuHeight + 10 + 55), QColor(255, 0, 0));
    // The point 5, 5 of the canvas lies in the 20 pixel margin around the red area, while 60, 55
    // above lies inside it.
    EXPECT_NE(image.pixelColor(230 + 5, menuHeight + 10 + 5), QColor(255, 0, 0));
    // The window's own Paint draws on the content area.
    EXPECT_EQ(image.pixelColor(240, menuHeight + 137), QColor(0, 0, 255));
    // The blue area ends at y 149, so 137 is inside it and 155 below it.
    EXPECT_NE(image.pixelColor(240, menuHeight + 155), QColor(0, 0, 255));
    // The button's caption draws dark pixels inside its bounds.
    int dark = 0;
    // The ranges are the button's bounds: x from 270 for 80 pixels, and y from 160 for 28, moved
    // down by the menu bar.
    for (int x = 270; x < 350; ++x) {
        for (int y = menuHeight + 160; y < menuHeight + 188; ++y) {
            if (image.pixelColor(x, y).lightness() < 100) ++dark;
        }
    }
    // Lightness runs from 0 to 255. Asking for more than ten dark pixels keeps a few stray ones
    // from passing as a caption.
    EXPECT_GT(dark, 10);
}

TEST(ScreenTest, ScreensComeFromQtOrFromTheTestList) {
    ASSERT_GE(fw::Screen::Count(), 1);
    // A copy, kept to compare with once the real screens are back.
    const fw::Screen main = fw::Screen::At(0);
    EXPECT_GT(main.Width, 0);
    EXPECT_LE(main.AvailableHeight, main.Height);
    // Indexes start at 0, so Count() is the first one out of range.
    EXPECT_THROW(fw::Screen::At(fw::Screen::Count()), fw::OutOfBoundsException);

    fw::Screen second;
    second.Left = 1920;
    second.Width = 1280;
    second.Height = 1024;
    second.ScaleFactor = 2.0;
    // The given list replaces Qt's screens as a whole, so the real main screen has to be passed in
    // again to stay at index 0.
    fw::Screen::SetScreensForTesting(std::vector<fw::Screen>{main, second});
    EXPECT_EQ(fw::Screen::Count(), 2);
    EXPECT_EQ(fw::Screen::At(1).Left, 1920);
    EXPECT_EQ(fw::Screen::At(1).ScaleFactor, 2.0);
    // An empty optional brings Qt's own screens back. Without this line later tests in the same
    // process would see the made-up second screen.
    fw::Screen::SetScreensForTesting(std::nullopt);
    EXPECT_EQ(fw::Screen::At(0).Width, main.Width);
}

}  // namespace
