// The base pane and the walks over the controls of a window or pane: the open sequence, the
// active state, the repaint walks and the undo reset walk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Startup.h"
#include "fw/Canvas.h"
#include "fw/Label.h"
#include "fw/ListBox.h"
#include "fw/System.h"
#include "fw/TextField.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/window/ContainerTVX.h"
#include "ui/window/UndoHistoryTVX.h"
#include "ui/window/WindowTVX.h"

namespace {

// A canvas marked so that a test sees how it was last invalidated: an invalidation without
// erasing keeps the old pixels (opaque paint), one with erasing clears that mark.
fw::Canvas* MarkedCanvas(fw::ControlOwner& owner, bool erase) {
    auto* canvas = new fw::Canvas(owner);
    canvas->SetEraseBackground(erase);
    // The mark starts as the opposite of what an invalidation leaves. With erase true it is set
    // and an erasing invalidation clears it; with erase false it is clear and a keeping one sets
    // it.
    canvas->setAttribute(Qt::WA_OpaquePaintEvent, erase);
    return canvas;
}

// True once the canvas was invalidated as its own setting says.
bool Invalidated(const fw::Canvas& canvas) {
    return canvas.testAttribute(Qt::WA_OpaquePaintEvent) != canvas.EraseBackground();
}

// Remembers the areas that a widget was asked to repaint.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    bool PaintedWhole() const { return paintedWhole_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Partial repaints do not count: the painted area has to equal the whole widget. Once
        // seen, the flag stays set.
        if (watched == widget_ && event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->rect() == widget_->rect()) {
            paintedWhole_ = true;
        }
        // Returning false lets the widget go on to handle the event as usual.
        return false;
    }

private:
    QWidget* widget_;
    bool paintedWhole_ = false;
};

// A text field that also carries the undo history interface, by which the reset walk can tell it
// from a plain field. It counts the resets it gets.
class UndoableField : public fw::TextField, public UndoHistoryTVX {
public:
    using fw::TextField::TextField;
    void ResetHistory() override { ++resets; }
    int resets = 0;
};

// Records each pane event with the active state and the canvas's mark at that moment. One entry
// such as "Activate active waiting" thus shows whether flag and repaint came before or after the
// event.
class RecordingPane : public ContainerTVX {
public:
    RecordingPane(fw::ControlOwner& owner, fw::Canvas** canvas)
        : ContainerTVX(owner), canvas_(canvas) {}
    std::vector<std::string> heard;

protected:
    void Open() override { Note("Open"); }
    void Activate() override { Note("Activate"); }
    void Deactivate() override { Note("Deactivate"); }
    void Resizing() override { Note("Resizing"); }
    void Resized() override { Note("Resized"); }

private:
    void Note(const std::string& event) {
        std::string entry = event + (isActive ? " active" : " inactive");
        // The pane is constructed before the canvas inside it, so it holds the address of the
        // window's canvas pointer. While that pointer is null, the entry leaves out the repaint
        // part.
        if (*canvas_ != nullptr) entry += Invalidated(**canvas_) ? " repainted" : " waiting";
        heard.push_back(entry);
    }
    fw::Canvas** canvas_;
};

class PaneWindow : public WindowTVX {
public:
    PaneWindow() {
        // The pane has to come first because it owns the canvas. Passing the address is valid
        // here, as the member initialisers have already run.
        pane = new RecordingPane(*this, &canvas);
        pane->SetBounds(0, 0, 200, 100);
        canvas = MarkedCanvas(*pane, false);
    }
    using WindowTVX::ActivateDeactivate;
    RecordingPane* pane;
    fw::Canvas* canvas = nullptr;
};

class ContainerTVXTest : public testing::Test {
protected:
    void SetUp() override { App::Current(); }  // its hooks let the model read the debug flag
    void TearDown() override {
        // The flag is static and would carry over into the next test.
        Startup::CachedDebugMode = false;
        for (fw::Window* window : fw::Window::OpenWindows()) window->Close();
    }
};

TEST_F(ContainerTVXTest, OpenRaisesOpenThenActivateThenRepaints) {
    auto* window = fw::Window::Create<PaneWindow>();
    // At opening the canvas is still waiting in both entries, so the repaint follows Activate. A
    // later activation change, tested below, repaints before the event.
    EXPECT_EQ(window->pane->heard,
              (std::vector<std::string>{"Open inactive waiting", "Activate active waiting"}));
    EXPECT_TRUE(Invalidated(*window->canvas));
    EXPECT_TRUE(window->pane->isActive);
}

TEST_F(ContainerTVXTest, ActiveStateIsSetBeforeTheWalkAndTheEvent) {
    auto* window = fw::Window::Create<PaneWindow>();
    RecordingPane& pane = *window->pane;
    pane.heard.clear();
    // This canvas keeps its background, so a cleared mark means "not yet invalidated". The opening
    // has set it, and it is reset to make the next repaint visible.
    window->canvas->setAttribute(Qt::WA_OpaquePaintEvent, false);

    pane.WindowActivationChanged(false);
    EXPECT_EQ(pane.heard, std::vector<std::string>{"Deactivate inactive repainted"});
    EXPECT_FALSE(pane.isActive);

    window->canvas->setAttribute(Qt::WA_OpaquePaintEvent, false);
    pane.WindowActivationChanged(true);
    EXPECT_EQ(pane.heard.back(), "Activate active repainted");

    pane.isActive = false;
    // PerformActivation sets the flag without raising Activate: the record stays at the two
    // entries from before.
    pane.PerformActivation();
    EXPECT_TRUE(pane.isActive);
    EXPECT_EQ(pane.heard.size(), 2u);
}

TEST_F(ContainerTVXTest, ResizingAndResizedPassThroughWithoutAWalk) {
    auto* window = fw::Window::Create<PaneWindow>();
    window->Show();  // a hidden pane hears of its new size only when shown
    QApplication::processEvents();
    RecordingPane& pane = *window->pane;
    pane.heard.clear();
    window->canvas->setAttribute(Qt::WA_OpaquePaintEvent, false);
    pane.SetWidth(300);
    // Both entries say "waiting", so neither event invalidates the canvas.
    EXPECT_EQ(pane.heard,
              (std::vector<std::string>{"Resizing active waiting", "Resized active waiting"}));
}

TEST_F(ContainerTVXTest, PaneOpenChecksTheHeightsOfItsControls) {
    Startup::CachedDebugMode = true;
    fw::System::LogCapture log;
    auto* window = fw::Window::Create<WindowTVX>();
    auto* pane = new ContainerTVX(*window);
    pane->Name = "ctnSettings";
    auto* label = new fw::Label(*pane);
    label->Name = "lblHint";
    label->SetBounds(0, 0, 200, 40);
    label->SetText("Hint");
    // Create has already opened the window before the pane was added, so the pane's opening is
    // raised by hand. The label's 40 units are too much for one short line, which gives the single
    // log entry.
    pane->RaiseOpen();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("(is: 40;"), std::string::npos);
    // The control is named by its path: the window's class, then the names of pane and label.
    EXPECT_NE(log.Lines()[0].find(") on WindowTVX.ctnSettings.lblHint; Contents: Hint"),
              std::string::npos);
}

TEST_F(ContainerTVXTest, WindowWalkRepaintsBarsCanvasesAndListsButNotInsidePanes) {
    auto* window = fw::Window::Create<PaneWindow>();
    auto* bar = new UtilityButtonBar(*window);
    bar->SetEraseBackground(true);
    // The bar asks for erasing, yet its mark is cleared here, so a set mark afterwards proves an
    // invalidation without erasing.
    bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
    fw::Canvas* erasing = MarkedCanvas(*window, true);
    fw::Canvas* keeping = MarkedCanvas(*window, false);
    auto* list = new fw::ListBox(*window);
    list->SetBounds(10, 120, 200, 100);
    auto* label = new fw::Label(*window);
    window->Show();
    // The first painting has to be over before the spy is installed, or it would count as the
    // walk's repaint.
    QApplication::processEvents();
    PaintSpy listPaints(list->viewport());
    // An erasing invalidation would clear this mark, so finding it still set shows that the walk
    // left the label alone.
    label->setAttribute(Qt::WA_OpaquePaintEvent, true);
    window->canvas->setAttribute(Qt::WA_OpaquePaintEvent, false);

    window->ActivateDeactivate();
    // Qt queues the repaint of the list, so the spy sees nothing until the events are processed.
    QApplication::processEvents();
    EXPECT_TRUE(listPaints.PaintedWhole());
    // A button bar is never erased, whatever its own setting.
    EXPECT_TRUE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(Invalidated(*erasing));
    EXPECT_TRUE(Invalidated(*keeping));
    EXPECT_TRUE(label->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(Invalidated(*window->canvas));
}

TEST_F(ContainerTVXTest, PaneWalkRepaintsButtonBarsAsTheirOwnSettingSays) {
    auto* window = fw::Window::Create<WindowTVX>();
    auto* pane = new ContainerTVX(*window);
    auto* bar = new UtilityButtonBar(*pane);
    bar->SetEraseBackground(true);
    bar->setAttribute(Qt::WA_OpaquePaintEvent, true);
    pane->ActivateDeactivate();
    // The pane's walk follows the bar's own setting and erases, which clears the mark. The
    // window's walk in the test above ignores that setting.
    EXPECT_FALSE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(ContainerTVXTest, ResetUndoReachesOnlyUndoableFieldsOfItsOwnList) {
    auto* window = fw::Window::Create<WindowTVX>();
    auto* first = new UndoableField(*window);
    auto* plain = new fw::TextField(*window);
    auto* pane = new ContainerTVX(*window);
    auto* inPane = new UndoableField(*pane);
    auto* second = new UndoableField(*window);
    plain->SetText("kept");

    // The two fields lie before and after the pane in order of creation. Both are reset while the
    // one inside the pane is not, so the walk neither enters the pane nor stops at it.
    window->ResetUndo();
    EXPECT_EQ(first->resets, 1);
    EXPECT_EQ(second->resets, 1);
    EXPECT_EQ(inPane->resets, 0);
    EXPECT_EQ(plain->Text(), "kept");

    pane->ResetUndo();
    EXPECT_EQ(inPane->resets, 1);
    EXPECT_EQ(first->resets, 1);
}

}  // namespace
