/*
 * Builds the screen list afresh on each call to All, from the test screens when set and otherwise
 * from Qt. Count and At both go through All, so a replacement list reaches them too.
 */
#include "fw/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "fw/Exceptions.h"

namespace fw {

namespace {

std::optional<std::vector<Screen>>& TestScreens() {
    static std::optional<std::vector<Screen>> screens;
    return screens;
}

Screen FromQScreen(const QScreen& qscreen) {
    const QRect full = qscreen.geometry();
    const QRect available = qscreen.availableGeometry();
    Screen screen;
    screen.Left = full.left();
    screen.Top = full.top();
    screen.Width = full.width();
    screen.Height = full.height();
    screen.AvailableLeft = available.left();
    screen.AvailableTop = available.top();
    screen.AvailableWidth = available.width();
    screen.AvailableHeight = available.height();
    screen.ScaleFactor = qscreen.devicePixelRatio();
    return screen;
}

}  // namespace

std::vector<Screen> Screen::All() {
    // A set but empty list counts as a replacement: Count is then 0 and At throws for every index.
    if (TestScreens()) return *TestScreens();
    std::vector<Screen> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen goes in first to make it index 0, and the loop skips it so that it is not
    // listed twice.
    if (primary != nullptr) screens.push_back(FromQScreen(*primary));
    for (QScreen* qscreen : QGuiApplication::screens()) {
        if (qscreen != primary) screens.push_back(FromQScreen(*qscreen));
    }
    return screens;
}

int64_t Screen::Count() {
    return static_cast<int64_t>(All().size());
}

Screen Screen::At(int64_t index) {
    // One copy serves both the range check and the access.
    const auto screens = All();
    if (index < 0 || index >= static_cast<int64_t>(screens.size())) {
        throw OutOfBoundsException("Screen index " + std::to_string(index) + " out of range");
    }
    return screens[static_cast<size_t>(index)];
}

void Screen::SetScreensForTesting(std::optional<std::vector<Screen>> screens) {
    TestScreens() = std::move(screens);
}

}  // namespace fw
