#include "platform/ax/x11/X11Desktop.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace platform::x11 {

namespace {

// How long a window's configure events must have fallen quiet before a request counts as
// answered where the window does not stand as asked.
constexpr auto kLandingQuiet = std::chrono::milliseconds(40);

}  // namespace

using ax::ElementRef;
using ax::Value;

struct Desktop::Landing {
    xcb_window_t window = XCB_WINDOW_NONE;
    LandingHandler handler;
    std::chrono::steady_clock::time_point limit;
    std::optional<std::chrono::steady_clock::time_point> quiet;
};

void Desktop::AwaitLanding(const ElementRef& window, std::chrono::milliseconds limit,
                           LandingHandler handler) {
    const auto now = std::chrono::steady_clock::now();
    auto landing = std::make_shared<Landing>();
    landing->window =
        window ? static_cast<xcb_window_t>(window->Handle()) : xcb_window_t{XCB_WINDOW_NONE};
    landing->handler = std::move(handler);
    landing->limit = now + limit;
    const auto tracked = tracked_.find(landing->window);
    // Nothing asked that has not been answered yet: the frame as it stands.
    if (tracked == tracked_.end() || !tracked->second.requested) landing->quiet = now;
    landings_.push_back(std::move(landing));
    CheckLandings(landings_.back()->window, false);
    ScheduleLandings();
}

// A request is answered when the window stands as asked, or, where it refused, once its
// configure events have fallen quiet (the quiet is counted from the first event that follows
// the request, so that a busy window manager is waited for up to the time limit).
void Desktop::CheckLandings(xcb_window_t window, bool onEvent) {
    const auto tracked = tracked_.find(window);
    std::vector<std::shared_ptr<Landing>> waiting;
    for (const auto& landing : landings_)
        if (landing->window == window) waiting.push_back(landing);
    if (waiting.empty()) return;
    if (tracked == tracked_.end()) {
        for (const auto& landing : waiting) Land(landing);
        ScheduleLandings();
        return;
    }
    const Tracked& t = tracked->second;
    const bool landed = t.requested && Reached(t);
    const auto quiet = std::chrono::steady_clock::now() + kLandingQuiet;
    for (const auto& landing : waiting) {
        if (landed)
            Land(landing);
        else if (onEvent)
            landing->quiet = quiet;
    }
    // The timer follows the earliest landing still awaited, so that it does not wake the loop
    // for one already answered.
    if (landed || onEvent) ScheduleLandings();
}

void Desktop::LandDue() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<Landing>> due;
    for (const auto& landing : landings_)
        if (landing->limit <= now || (landing->quiet && *landing->quiet <= now))
            due.push_back(landing);
    for (const auto& landing : due) Land(landing);
    ScheduleLandings();
}

void Desktop::ScheduleLandings() {
    if (landings_.empty()) {
        if (landingTimer_ != nullptr) landingTimer_->stop();
        return;
    }
    auto next = std::chrono::steady_clock::time_point::max();
    for (const auto& landing : landings_)
        next = std::min({next, landing->limit, landing->quiet.value_or(next)});
    if (landingTimer_ == nullptr) {
        landingTimer_ = new QTimer(c_.get());
        landingTimer_->setSingleShot(true);
        QObject::connect(landingTimer_, &QTimer::timeout, c_.get(), [this] { LandDue(); });
    }
    if (landingTimer_->isActive() && landingDue_ == next) return;
    landingDue_ = next;
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
    landingTimer_->start(std::max(wait, std::chrono::milliseconds(0)));
}

bool Desktop::Reached(const Tracked& t) {
    const FrameRect& now = t.frame.frame;
    return (!t.requestedMove || (now.x == t.requested->x && now.y == t.requested->y)) &&
           (!t.requestedResize ||
            (now.width == t.requested->width && now.height == t.requested->height));
}

void Desktop::Land(const std::shared_ptr<Landing>& landing) {
    const auto found = std::find(landings_.begin(), landings_.end(), landing);
    if (found == landings_.end()) return;
    landings_.erase(found);
    std::optional<Value> frame;
    const auto tracked = tracked_.find(landing->window);
    if (tracked != tracked_.end()) {
        const FrameRect& f = tracked->second.frame.frame;
        frame = Value::MakeRect(static_cast<float>(f.x), static_cast<float>(f.y),
                                static_cast<float>(f.width), static_cast<float>(f.height));
        const bool othersWait =
            std::any_of(landings_.begin(), landings_.end(),
                        [&](const auto& other) { return other->window == landing->window; });
        if (!othersWait) tracked->second.requested.reset();
    }
    landing->handler(frame);
}

}  // namespace platform::x11
