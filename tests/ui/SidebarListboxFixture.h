// A window with one SidebarListbox, and helpers that drive it with real input events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <string>
#include <vector>

#include "fw/Clock.h"
#include "fw/Colors.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/CoreBasicUI.h"

// The list sits at the window's origin with rows 20 pixels high and no heading, so row r covers y
// from 20 * r to 20 * r + 19. Tests compute their mouse positions from this. Events are sent, not
// posted, so their handlers have run when a helper returns.
class SidebarListboxFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // As start-up sets them from the system's selection colours.
        CoreBasicUI::DarkHighlightColor = fw::Colors::AlternateSelectedControlColor();
        CoreBasicUI::InactiveHighlightColor = fw::Colors::SecondarySelectedControlColor();
        window = fw::Window::Create<fw::Window>();
        window->SetWidth(640);
        window->SetHeight(480);
        list = new SidebarListbox(*window);
        list->SetBounds(0, 0, 300, 200);
        list->SetDefaultRowHeight(20);
        list->SetBackgroundStyle(1);
        list->SearchOnKeydown = true;
        list->RaiseOpen();
        window->Show();
        // From here on the clock stands still until a test calls AdvanceTicks.
        fw::SetMicrosecondsSourceForTesting([this] { return now; });
    }
    void TearDown() override {
        // The clock function captures this fixture, so it must be removed before the fixture goes
        // away. The palette belongs to the whole application and would otherwise carry over into
        // the next test.
        fw::SetMicrosecondsSourceForTesting(nullptr);
        QApplication::setPalette(QPalette());
        testsupport::CloseAllWindows();
    }

    // A tick is a sixtieth of a second: 30 ticks add 500,000 microseconds.
    void AdvanceTicks(int64_t ticks) { now += static_cast<double>(ticks) * 1e6 / 60.0; }

    // x and y are viewport coordinates. button is the one that caused the event, buttons are those
    // held down after it, which is why a release passes NoButton and a move names no cause.
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* viewport = list->viewport();
        QPointF at(x, y);
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    }
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, x, y, button, button, modifiers);
    }
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, modifiers);
    }
    void DragTo(int x, int y) { Mouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(x, y, Qt::LeftButton, modifiers);
        Release(x, y, Qt::LeftButton, modifiers);
    }
    // Follows Qt's order, in which the double-click event takes the place of the second press. The
    // clock does not move in between.
    void DoubleClick(int x, int y) {
        Click(x, y);
        Mouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
        Release(x, y);
    }
    void Key(int key, const QString& text = QString(),
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(list, &press);
    }
    // Sends the whole text as one key press with key code 0, not one event per character.
    void Type(const std::string& text) { Key(0, QString::fromStdString(text)); }

    std::vector<int64_t> SelectedRows() const {
        std::vector<int64_t> rows;
        for (int64_t r = 0; r < list->ListCount(); ++r)
            if (list->Selected(r)) rows.push_back(r);
        return rows;
    }
    std::vector<std::string> Column(int64_t column) const {
        std::vector<std::string> texts;
        for (int64_t r = 0; r < list->ListCount(); ++r) texts.push_back(list->Cell(r, column));
        return texts;
    }

    fw::Window* window = nullptr;
    SidebarListbox* list = nullptr;
    double now = 1e9;
};
