// Event codes of notification names and the title-pattern test.
#include <array>
#include <utility>

#include "engine/WindowWatcherTVX.h"
#include "fw/Text.h"

namespace {

const std::array<std::pair<const char*, int64_t>, 11> kEventCodes = {{
    {"AXApplicationActivated", WindowWatcherTVX::kEventApplicationActivated},
    {WindowWatcherTVX::kAddedObserverNotification, WindowWatcherTVX::kEventApplicationActivated},
    {"AXApplicationHidden", WindowWatcherTVX::kEventApplicationHidden},
    {"AXApplicationDeactivated", WindowWatcherTVX::kEventApplicationDeactivated},
    {"AXApplicationShown", WindowWatcherTVX::kEventApplicationShown},
    {"AXWindowCreated", WindowWatcherTVX::kEventWindowCreated},
    {"AXWindowDeminiaturized", WindowWatcherTVX::kEventWindowDeminiaturized},
    {"AXFocusedWindowChanged", WindowWatcherTVX::kEventFocusedWindowChanged},
    {"AXMainWindowChanged", WindowWatcherTVX::kEventFocusedWindowChanged},
    {"AXWindowMoved", WindowWatcherTVX::kEventWindowMoved},
    {"AXWindowResized", WindowWatcherTVX::kEventWindowResized},
}};

}  // namespace

// Every watcher asks for the code of the same notification in turn, so the last answer is kept:
// the table is walked once per notification, not once per watcher.
int64_t WindowWatcherTVX::Notification2EventType(const std::string& notification) {
    thread_local std::string lastName;
    thread_local int64_t lastCode = kEventOther;
    thread_local bool known = false;
    if (known && notification == lastName) return lastCode;
    lastCode = kEventOther;
    for (const auto& [name, code] : kEventCodes) {
        if (fw::SameTextIgnoringCase(notification, name)) {
            lastCode = code;
            break;
        }
    }
    lastName = notification;
    known = true;
    return lastCode;
}

bool WindowWatcherTVX::TitleHasMatch(const std::string& title, const std::string& pattern) {
    return TitlePattern(pattern).Matches(QString::fromUtf8(title));
}

// Compiling a pattern costs far more than matching it, and a watcher tests the same patterns
// against every window it examines.
const std::vector<TitlePattern>& WindowWatcherTVX::Compiled(
    const std::vector<std::string>& patterns, CompiledTitlePatterns& cache) {
    if (cache.patterns == patterns) return cache.compiled;
    cache.patterns = patterns;
    cache.compiled.clear();
    for (const std::string& pattern : patterns) cache.compiled.emplace_back(pattern);
    return cache.compiled;
}
