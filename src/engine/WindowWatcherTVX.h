// One of the user's rules: which application and which of its windows it takes, on which
// events, and the left, top, width and height it gives them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ProcessInfoTVX.h"
#include "engine/WindowWatcherTVXTitlePattern.h"
#include "fw/Dictionary.h"
#include "fw/Geometry.h"
#include "platform/ax/Accessibility.h"

class AppObserverTVX;
class WindowWatcherTVX;
using WindowWatcherRef = std::shared_ptr<WindowWatcherTVX>;

class WindowWatcherTVX {
public:
    // Event codes.
    static constexpr int64_t kEventApplicationActivated = 0;
    static constexpr int64_t kEventApplicationHidden = 1;
    static constexpr int64_t kEventApplicationDeactivated = 2;
    static constexpr int64_t kEventApplicationShown = 3;
    static constexpr int64_t kEventWindowCreated = 4;
    static constexpr int64_t kEventWindowDeminiaturized = 5;
    static constexpr int64_t kEventFocusedWindowChanged = 6;
    static constexpr int64_t kEventWindowMoved = 7;
    static constexpr int64_t kEventWindowResized = 8;
    static constexpr int64_t kEventOther = -1;

    // Window-type codes.
    static constexpr int64_t kWindowTypeNormal = 0;
    static constexpr int64_t kWindowTypeFloating = 1;
    static constexpr int64_t kWindowTypeModal = 2;
    static constexpr int64_t kWindowTypeOther = -1;

    // The name under which the engine announces an application it has started to observe.
    static constexpr const char* kAddedObserverNotification = "TVXAddedObserver";

    WindowWatcherTVX();
    virtual ~WindowWatcherTVX() = default;

    // Evaluates this watcher for one notification and moves or resizes the windows it takes.
    virtual void HandleAppNotification(const ProcessInfoRef& info, const std::string& notification,
                                       const platform::ax::ElementRef& element,
                                       AppObserverTVX& observer);
    static int64_t Notification2EventType(const std::string& notification);
    // A new watcher equal in every field, the id included, sharing no object with this one.
    virtual WindowWatcherRef DuplicateMe() const;
    virtual std::string GetDisplayName() const;
    // The standard events (activated, window created, focus changed) and the normal window.
    virtual void PopulateStandards();
    virtual fw::DictionaryRef GetDictionary() const;
    virtual void SetDictionary(const fw::DictionaryRef& dictionary);
    // Whether the title pattern, with "*" as the wildcard, describes the whole title.
    static bool TitleHasMatch(const std::string& title, const std::string& pattern);

    fw::PointRef NewPosition;
    fw::SizeRef NewSize;
    std::vector<int64_t> WindowTypes;
    ProcessInfoRef MatchApp;
    std::vector<int64_t> DuringEvents;
    bool Enabled = true;
    bool AllAppWindows = true;
    std::vector<std::string> WindowTitlesAllowOnly;
    std::vector<std::string> WindowTitlesSkipThese;
    bool SkipWindowsWithTitles = false;
    bool OnlyAllowWindowsWithTitles = false;
    bool ResizeWidth = false;
    bool ResizeHeight = false;
    bool MoveTop = false;
    bool MoveLeft = false;
    bool MatchAppNameEnabled = false;
    bool MatchAppBundleIDEnabled = false;
    std::string Name;
    int64_t UniqueID = -1;
    bool ProcessAllApps = true;

    // Forgets which geometry was last requested of each window (a new run of the engine).
    static void ForgetRequestedGeometries();

    struct WindowReading;
    // While one lives, the watchers evaluated for a notification share one reading of each
    // window they examine and of the application's window list, so that a thousand watchers ask
    // the other application once. A window that a watcher moves or resizes is read afresh by the
    // next one. Made for one notification; an inner one (a notification raised while the
    // watchers of another run) takes over until it ends.
    class SharedReadings {
    public:
        SharedReadings();
        ~SharedReadings();
        SharedReadings(const SharedReadings&) = delete;
        SharedReadings& operator=(const SharedReadings&) = delete;

    private:
        friend class WindowWatcherTVX;
        static SharedReadings* current_;
        SharedReadings* outer_;
        std::unordered_map<uint64_t, std::shared_ptr<const WindowReading>> windows_;
        uint64_t appWindowsOf_ = 0;
        std::optional<std::vector<platform::ax::ElementRef>> appWindows_;
    };

private:
    using Pair = std::pair<int64_t, int64_t>;
    // The compiled patterns of one list of title patterns, made again only when the list changes.
    struct CompiledTitlePatterns {
        std::vector<std::string> patterns;
        std::vector<TitlePattern> compiled;
    };

    static const std::vector<TitlePattern>& Compiled(const std::vector<std::string>& patterns,
                                                     CompiledTitlePatterns& cache);

    bool TakesApplication(const ProcessInfoRef& info) const;
    std::vector<platform::ax::ElementRef> TargetWindows(const platform::ax::ElementRef& element,
                                                        const AppObserverTVX& observer) const;
    void ExamineWindow(const platform::ax::ElementRef& window, const std::string& app,
                       bool answersOwnRequest) const;
    static std::shared_ptr<const WindowReading> Read(const platform::ax::ElementRef& window);
    static std::vector<platform::ax::ElementRef> ApplicationWindows(const AppObserverTVX& observer);
    bool PassesTitleFilters(const WindowReading& reading) const;
    int64_t WindowTypeOf(const WindowReading& reading, const std::string& app) const;
    // The position or size to ask of the window, none when nothing is to be asked.
    std::optional<Pair> PositionTarget(const platform::ax::ElementRef& window,
                                       const WindowReading& reading, const std::string& app,
                                       bool answersOwnRequest) const;
    std::optional<Pair> SizeTarget(const platform::ax::ElementRef& window,
                                   const WindowReading& reading, const std::string& app,
                                   bool answersOwnRequest) const;
    void Place(const platform::ax::ElementRef& window, const WindowReading& reading,
               const std::string& app, const std::optional<Pair>& position,
               const std::optional<Pair>& size) const;
    // Learns where the window came to rest after the requests that were sent.
    static void AwaitLanding(const platform::ax::ElementRef& window, const WindowReading& reading,
                             const std::string& app, const std::optional<Pair>& position,
                             const std::optional<Pair>& size);
    static void KeptRow(const WindowReading& reading, const std::string& app, bool position,
                        const Pair& target, const Pair& kept);

    mutable CompiledTitlePatterns skipExpressions_;
    mutable CompiledTitlePatterns allowExpressions_;
};
