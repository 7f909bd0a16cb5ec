// Placement from saved texts, clamping to the screens, and the small geometry operations.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "fw/Screen.h"
#include "ui/window/TimerWindowResizeWait.h"
#include "ui/window/WindowTVX.h"

namespace {

// How much of a window stays on a screen at its left and right edges.
constexpr int64_t kVisibleMargin = 10;

struct Area {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

std::vector<Area> AvailableAreas() {
    std::vector<Area> areas;
    for (const fw::Screen& s : fw::Screen::All()) {
        areas.push_back({s.AvailableLeft, s.AvailableTop, s.AvailableLeft + s.AvailableWidth,
                         s.AvailableTop + s.AvailableHeight});
    }
    return areas;
}

Area Bounds(const std::vector<Area>& areas) {
    Area u = areas.front();
    for (const Area& a : areas) {
        u = {std::min(u.left, a.left), std::min(u.top, a.top), std::max(u.right, a.right),
             std::max(u.bottom, a.bottom)};
    }
    return u;
}

int64_t Overlap(const Area& a, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    const int64_t w = std::min(a.right, right) - std::max(a.left, left);
    const int64_t h = std::min(a.bottom, bottom) - std::max(a.top, top);
    return (w <= 0 || h <= 0) ? 0 : w * h;
}

// Squared, in floating point: saved texts may hold any number.
double Distance(const Area& a, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    const auto dx = static_cast<double>(std::max<int64_t>({a.left - right, left - a.right, 0}));
    const auto dy = static_cast<double>(std::max<int64_t>({a.top - bottom, top - a.bottom, 0}));
    return dx * dx + dy * dy;
}

// The area that holds most of the title bar; when none holds any of it, the nearest one (the
// main screen's among equals).
const Area& AreaForTitleBar(const std::vector<Area>& areas, int64_t left, int64_t top,
                            int64_t width, int64_t frameHeight) {
    const int64_t barTop = top - frameHeight;
    const int64_t barBottom = top + (frameHeight > 0 ? 0 : 1);
    const int64_t barRight = left + std::max<int64_t>(width, 1);
    size_t best = 0;
    int64_t bestOverlap = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        const int64_t overlap = Overlap(areas[i], left, barTop, barRight, barBottom);
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    if (bestOverlap > 0) return areas[best];
    for (size_t i = 1; i < areas.size(); ++i) {
        if (Distance(areas[i], left, barTop, barRight, barBottom) <
            Distance(areas[best], left, barTop, barRight, barBottom)) {
            best = i;
        }
    }
    return areas[best];
}

// The framework's reading of a decimal text: the number it begins with, else 0, truncated
// toward zero.
int64_t ReadDecimal(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return 0;
    if (text[start] == '+') ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const char* digits = (first < last && *first == '-') ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) {
        return 0;
    }
    double value = 0;
    if (std::from_chars(first, last, value, std::chars_format::general).ec != std::errc()) {
        return 0;
    }
    constexpr double kLimit = 9.0e18;
    return static_cast<int64_t>(std::clamp(std::trunc(value), -kLimit, kLimit));
}

// The decoration the window manager last put around a window, for windows it has not framed
// yet.
int64_t& LastDecorationHeight() {
    static int64_t height = 0;
    return height;
}

}  // namespace

void WindowTVX::PositionWindowStrTVX(const std::string& top, const std::string& left,
                                     const std::string& width, const std::string& height) {
    UniversalExtension::WindowDimensionsTVX dims;
    dims.Top = ReadDecimal(top);
    dims.Left = ReadDecimal(left);
    dims.Width = ReadDecimal(width);
    dims.Height = ReadDecimal(height);
    FixTopLeftTVX(dims);
    dims.HasTop = !top.empty();
    dims.HasLeft = !left.empty();
    FixWidthHeightTVX(dims);
    dims.HasWidth = !width.empty();
    dims.HasHeight = !height.empty();
    InitializeWindow();
    tmrWindowResizeWait->BeginWaitForSize(*this, dims);
}

// The title bar must land on a screen's available area: a window whose title bar lies on no
// screen any more (a screen was removed or rearranged) is brought onto the nearest one. Screens
// may lie left of or above the main screen and may differ in size, so each is taken as it is.
void WindowTVX::FixTopLeftTVX(UniversalExtension::WindowDimensionsTVX& dims) {
    const std::vector<Area> areas = AvailableAreas();
    if (areas.empty()) return;
    const int64_t frame = GetWindowFrameHeight();
    const int64_t width = Width();
    const Area& area = AreaForTitleBar(areas, dims.Left, dims.Top, width, frame);
    if (dims.Top < area.top + frame) dims.Top = area.top + frame;
    if (dims.Left < area.left - width) dims.Left = area.left + kVisibleMargin - width;
    if (area.bottom - frame < dims.Top) dims.Top = area.bottom - frame;
    if (area.right < dims.Left) dims.Left = area.right - kVisibleMargin;
}

void WindowTVX::FixWidthHeightTVX(UniversalExtension::WindowDimensionsTVX& dims) {
    int64_t width = std::min(std::max(dims.Width, MinWidth()), MaxWidth());
    int64_t height = std::min(std::max(dims.Height, MinHeight()), MaxHeight());
    const std::vector<Area> areas = AvailableAreas();
    if (!areas.empty()) {
        const Area all = Bounds(areas);
        if (all.bottom - all.top < height) height = all.bottom - all.top - GetWindowFrameHeight();
        if (all.right - all.left < width) width = all.right - all.left;
        if (Left() < all.left - width) SetLeft(all.left + kVisibleMargin - width);
    }
    dims.Width = width;
    dims.Height = height;
}

void WindowTVX::SetWindowCenterTVX() {
    const fw::Screen main = fw::Screen::At(0);
    const int64_t frame = GetWindowFrameHeight();
    int64_t top =
        static_cast<int64_t>(static_cast<double>(main.AvailableHeight - Height() - frame) / 3.0 +
                             static_cast<double>(main.AvailableTop + frame));
    if (top < main.AvailableTop + frame) top = main.AvailableTop + frame;
    SetTop(top);
    SetLeft(
        static_cast<int64_t>(static_cast<double>(main.Left) + main.Width / 2.0 - Width() / 2.0));
}

int64_t WindowTVX::ScreenIndexTVX() {
    const int64_t area = Height() * Width();
    const std::vector<fw::Screen> screens = fw::Screen::All();
    int64_t best = -1;
    double bestShare = 0;
    for (size_t i = 0; i < screens.size(); ++i) {
        const fw::Screen& s = screens[i];
        const int64_t left = Left() - s.Left;
        const int64_t top = Top() - s.Top;
        const int64_t w = std::min(left + Width(), s.Width) - std::max<int64_t>(left, 0);
        const int64_t h = std::min(top + Height(), s.Height) - std::max<int64_t>(top, 0);
        const int64_t overlap = (w < 0 || h < 0) ? 0 : w * h;
        if (overlap == area && area > 0) return static_cast<int64_t>(i);
        const double share = area > 0 ? static_cast<double>(overlap) / area : 0.0;
        if (share > bestShare) {
            best = static_cast<int64_t>(i);
            bestShare = share;
        }
    }
    return best;
}

// The menu bar and toolbar lie inside the window; the title bar is the window manager's, and
// it is known only once the window has been framed, so an unframed window uses the last one
// seen.
int64_t WindowTVX::GetWindowFrameHeight() {
    const int64_t inside = geometry().height() - Height();
    int64_t decoration = frameGeometry().height() - geometry().height();
    if (decoration > 0) {
        LastDecorationHeight() = decoration;
    } else if (!isVisible()) {
        decoration = LastDecorationHeight();
    }
    return inside + decoration;
}

void WindowTVX::GetWindowRect(int64_t& top, int64_t& left, int64_t& width, int64_t& height) {
    top = Top();
    left = Left();
    width = Width();
    height = Height();
}

int64_t WindowTVX::GetWindowMenuBarHeightTVX() {
    return 0;
}

// Positions are given for the content area, so the window is placed by its client area: the
// window manager keeps that place whatever frame it adds.
void WindowTVX::SetTop(int64_t top) {
    setGeometry(geometry().translated(0, static_cast<int>(top - Top())));
}

void WindowTVX::SetLeft(int64_t left) {
    setGeometry(geometry().translated(static_cast<int>(left - Left()), 0));
}

void WindowTVX::SetWidth(int64_t width) {
    fw::Window::SetWidth(width);
}

void WindowTVX::SetHeight(int64_t height) {
    fw::Window::SetHeight(height);
}
