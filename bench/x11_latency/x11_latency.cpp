// Map-to-placed latency and idle cost of the engine on a real X display.
//
//   x11_latency latency --count=K [--peer] [--client=<test client>]
//       Opens K windows one after another through the test client and times each from the
//       moment the client is told to map it until its outer frame stands at the target. The
//       engine runs in this process with a watcher acting on window creation; with --peer it
//       does not, and another program on the display (devilspie2) is expected to do the work.
//       Prints "result <tool> <count> <median ms> <p95 ms> <max ms> <timeouts>".
//       --new-process: every window comes from a client process of its own, started just
//       before. --extra-watchers=N: N more watchers for the client, each taking only the
//       notified window and asking nothing, are evaluated before the placing one.
//       --samples=FILE: appends every sample (ms, one per line; "timeout" for a window never
//       placed) to FILE, so that several runs can be pooled.
//   x11_latency burst --windows=N [--processes] [--peer]
//       Maps N windows back to back (from one client, or one window from each of N clients
//       started beforehand) and times until every one stands at the target. Prints "burst
//       <tool> <windows> <placed> <ms until all placed> <main-thread CPU ms> <longest stall ms>
//       <main-thread CPU ms less the idle loop's>"; the stall is the longest time a 5 ms timer
//       on the main loop went without firing; the idle loop's CPU (that timer's own, measured
//       over three quiet seconds before the burst) is taken off at its rate over the burst.
//   x11_latency flood --count=N
//       One client retitles one window N times as fast as it can; prints the time the flood
//       took, the longest main-loop stall during it and resident memory before, right after
//       and 5 s after.
//   x11_latency idle --windows=20 --seconds=60 [--client=<test client>]
//       Starts the engine as start-up does, reports its resident memory, opens the windows and
//       reports the CPU time the process spends while the desktop stays idle.
// The client defaults to the x11 test tier's client built alongside.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "engine/NSNotificationObserverTVX.h"
#include "engine/TimerUpdateObserversTVX.h"
#include "platform/workspace/Workspace.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLeft = 60, kTop = 80, kWidth = 420, kHeight = 310;
constexpr auto kPlacementTimeout = std::chrono::seconds(3);
// A window waited for is looked at when it changes, and at least this often in any case.
constexpr auto kLookAnyway = std::chrono::microseconds(5000);
constexpr const char* kClientClass = "LatencyClient";

struct Options {
    std::string mode;
    std::string client = ORVANEL_X11_TEST_CLIENT;
    int count = 100;
    int windows = 20;
    int seconds = 60;
    int extraWatchers = 0;
    bool peer = false;
    bool newProcess = false;
    bool processes = false;
    std::string samplesFile;
};

Options Parse(int argc, char** argv) {
    Options options;
    if (argc > 1) options.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* key) -> std::optional<std::string> {
            const std::string prefix = std::string(key) + "=";
            if (arg.rfind(prefix, 0) != 0) return std::nullopt;
            return arg.substr(prefix.size());
        };
        if (auto v = value("--client")) options.client = *v;
        if (auto v = value("--count")) options.count = std::atoi(v->c_str());
        if (auto v = value("--windows")) options.windows = std::atoi(v->c_str());
        if (auto v = value("--seconds")) options.seconds = std::atoi(v->c_str());
        if (auto v = value("--extra-watchers")) options.extraWatchers = std::atoi(v->c_str());
        if (auto v = value("--samples")) options.samplesFile = *v;
        if (arg == "--peer") options.peer = true;
        if (arg == "--new-process") options.newProcess = true;
        if (arg == "--processes") options.processes = true;
    }
    return options;
}

// The test client as a child process spoken to over pipes (no event loop needed).
class Client {
public:
    bool Start(const std::string& path) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
        // Built before the fork: the child of a threaded process may only make plain calls.
        const std::string wmClass = std::string("--wm-class=latencyclient,") + kClientClass;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
            execl(path.c_str(), path.c_str(), "--name=latencyclient", wmClass.c_str(), nullptr);
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
        return pid_ > 0 && ReadLine() == "ready";
    }
    ~Client() {
        if (in_) {
            Send("quit");
            std::fclose(in_);
        }
        if (out_) std::fclose(out_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    void Send(const std::string& line) {
        std::fputs((line + "\n").c_str(), in_);
        std::fflush(in_);
    }
    std::string ReadLine() {
        char buffer[256] = {};
        if (!std::fgets(buffer, sizeof(buffer), out_)) return "";
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return line;
    }
    std::string Ask(const std::string& line) {
        Send(line);
        return ReadLine();
    }
    uint32_t OpenWindow(const std::string& title) {
        std::string hex;
        for (unsigned char c : title) {
            char pair[3];
            std::snprintf(pair, sizeof(pair), "%02x", c);
            hex += pair;
        }
        const std::string answer = Ask("window title=" + hex + " x=700 y=500 w=200 h=150");
        return answer.rfind("window ", 0) == 0 ? std::stoul(answer.substr(7)) : 0;
    }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

// Reads a window's outer frame on a connection of its own, apart from the engine's.
class FrameReader {
public:
    FrameReader() : conn_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const char* name = "_NET_FRAME_EXTENTS";
        auto reply = xcb_intern_atom_reply(
            conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        extentsAtom_ = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    ~FrameReader() { xcb_disconnect(conn_); }
    bool Ok() const { return xcb_connection_has_error(conn_) == 0; }

    struct Frame {
        int left, top, width, height;
    };

    // The outer frame (client area plus the window manager's decoration), none before the
    // window manager has framed the window.
    std::optional<Frame> OuterFrame(uint32_t window) {
        auto extents = xcb_get_property(conn_, 0, window, extentsAtom_, XCB_ATOM_CARDINAL, 0, 4);
        auto origin = xcb_translate_coordinates(conn_, window, root_, 0, 0);
        auto geometry = xcb_get_geometry(conn_, window);
        auto* e = xcb_get_property_reply(conn_, extents, nullptr);
        auto* o = xcb_translate_coordinates_reply(conn_, origin, nullptr);
        auto* g = xcb_get_geometry_reply(conn_, geometry, nullptr);
        std::optional<Frame> frame;
        if (e && o && g && xcb_get_property_value_length(e) == 16) {
            const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(e));
            frame = Frame{o->dst_x - static_cast<int>(d[0]), o->dst_y - static_cast<int>(d[2]),
                          g->width + static_cast<int>(d[0] + d[1]),
                          g->height + static_cast<int>(d[2] + d[3])};
        }
        std::free(e);
        std::free(o);
        std::free(g);
        return frame;
    }

    // Hears the window's configure and property changes on this connection, and its window
    // manager frame's (from the reparenting on, or at once where that has happened): a wait ends
    // as soon as the window is framed, moved or resized, and the server is not asked over and
    // over meanwhile.
    void Watch(uint32_t window) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(conn_, window, XCB_CW_EVENT_MASK, &mask);
        auto* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr);
        if (tree && tree->parent != root_) WatchFrame(tree->parent, window);
        std::free(tree);
    }

    // Waits until a watched window changes or the limit passes; the windows that changed (none
    // at the limit).
    std::vector<uint32_t> AwaitChange(std::chrono::microseconds limit) {
        xcb_flush(conn_);
        std::vector<uint32_t> changed = TakeEvents();
        if (!changed.empty()) return changed;
        pollfd fd{xcb_get_file_descriptor(conn_), POLLIN, 0};
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
        const timespec timeout{static_cast<time_t>(seconds.count()),
                               static_cast<long>((limit - seconds).count() * 1000)};
        if (ppoll(&fd, 1, &timeout, nullptr) > 0) changed = TakeEvents();
        return changed;
    }

    bool AtTarget(uint32_t window) {
        const auto frame = OuterFrame(window);
        return frame && frame->left == kLeft && frame->top == kTop && frame->width == kWidth &&
               frame->height == kHeight;
    }

private:
    void WatchFrame(uint32_t frame, uint32_t window) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, frame, XCB_CW_EVENT_MASK, &mask);
        windowOfFrame_[frame] = window;
    }

    std::vector<uint32_t> TakeEvents() {
        std::vector<uint32_t> changed;
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CONFIGURE_NOTIFY) {
                const uint32_t window =
                    reinterpret_cast<xcb_configure_notify_event_t*>(event)->window;
                const auto frame = windowOfFrame_.find(window);
                changed.push_back(frame != windowOfFrame_.end() ? frame->second : window);
            }
            if (type == XCB_PROPERTY_NOTIFY)
                changed.push_back(reinterpret_cast<xcb_property_notify_event_t*>(event)->window);
            if (type == XCB_REPARENT_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                if (e->parent != root_) WatchFrame(e->parent, e->window);
                changed.push_back(e->window);
            }
            std::free(event);
        }
        return changed;
    }

    std::unordered_map<uint32_t, uint32_t> windowOfFrame_;

    xcb_connection_t* conn_;
    xcb_window_t root_ = 0;
    xcb_atom_t extentsAtom_ = XCB_ATOM_NONE;
};

void ReportMiss(FrameReader& frames, uint32_t window, const std::string& title) {
    const auto frame = frames.OuterFrame(window);
    std::cerr << "x11_latency: \"" << title << "\" not at the target after "
              << kPlacementTimeout.count() << " s; its frame: ";
    if (frame)
        std::cerr << frame->left << "," << frame->top << " " << frame->width << "x" << frame->height
                  << std::endl;
    else
        std::cerr << "none" << std::endl;
}

// The milliseconds from the map request until the frame stood at the target; none on timeout.
std::optional<double> TimePlacement(Client& client, FrameReader& frames, const std::string& title) {
    const Clock::time_point start = Clock::now();
    const uint32_t window = client.OpenWindow(title);
    if (window == 0) return std::nullopt;
    frames.Watch(window);
    std::optional<double> elapsed;
    while (Clock::now() - start < kPlacementTimeout) {
        if (frames.AtTarget(window)) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        frames.AwaitChange(kLookAnyway);
    }
    if (!elapsed) ReportMiss(frames, window, title);
    client.Ask("destroy " + std::to_string(window));
    return elapsed;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
    const size_t rank =
        static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

void PrintResult(const std::string& tool, std::vector<double> samples, int timeouts) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) {
        std::printf("result %s 0 nan nan nan %d\n", tool.c_str(), timeouts);
        return;
    }
    std::printf("result %s %zu %.3f %.3f %.3f %d\n", tool.c_str(), samples.size(),
                Percentile(samples, 0.5), Percentile(samples, 0.95), samples.back(), timeouts);
}

// Places the client's windows on creation (and on activation, which lets the first window
// show that the engine observes the client).
WindowWatcherRef ClientWatcher() {
    auto watcher = std::make_shared<WindowWatcherTVX>();
    watcher->Name = "Latency";
    watcher->DuringEvents = {WindowWatcherTVX::kEventApplicationActivated,
                             WindowWatcherTVX::kEventWindowCreated};
    watcher->WindowTypes = {WindowWatcherTVX::kWindowTypeNormal};
    watcher->ProcessAllApps = false;
    watcher->AllAppWindows = false;
    watcher->MatchAppNameEnabled = true;
    watcher->MatchApp->Name = kClientClass;
    watcher->MoveLeft = watcher->MoveTop = watcher->ResizeWidth = watcher->ResizeHeight = true;
    watcher->NewPosition->X = kLeft;
    watcher->NewPosition->Y = kTop;
    watcher->NewSize->Width = kWidth;
    watcher->NewSize->Height = kHeight;
    return watcher;
}

// A watcher for the client that takes only the notified window and asks nothing of it.
WindowWatcherRef IdleWatcher() {
    auto watcher = std::make_shared<WindowWatcherTVX>();
    watcher->DuringEvents = {WindowWatcherTVX::kEventWindowCreated};
    watcher->WindowTypes = {WindowWatcherTVX::kWindowTypeNormal};
    watcher->ProcessAllApps = false;
    watcher->AllAppWindows = false;
    watcher->MatchAppNameEnabled = true;
    watcher->MatchApp->Name = kClientClass;
    return watcher;
}

// What start-up does for the engine: the watcher list, the workspace observer for the six
// notifications and the repeating upkeep timer of one second.
class EngineHost {
public:
    explicit EngineHost(int extraWatchers) {
        CoreEngine::Initialize();
        CoreAccessibility::xWatchers.push_back(CoreAccessibility::MakeSampleWatcher());
        for (int i = 0; i < extraWatchers; ++i)
            CoreAccessibility::xWatchers.push_back(IdleWatcher());
        CoreAccessibility::xWatchers.push_back(ClientWatcher());
        notifier_ = std::make_shared<NSNotificationObserverTVX>();
        for (const std::string& name : NSNotificationObserverTVX::WorkspaceNotificationNames())
            notifier_->ObserveNotification(platform::workspace::Current(), name);
        timer_ = std::make_unique<TimerUpdateObserversTVX>();
        CoreAccessibility::tmrUpdateObservers = timer_.get();
        timer_->SetPeriod(1000);
        timer_->SetMode(fw::Timer::Mode::Multiple);
    }
    ~EngineHost() { CoreAccessibility::tmrUpdateObservers = nullptr; }

private:
    std::shared_ptr<NSNotificationObserverTVX> notifier_;
    std::unique_ptr<TimerUpdateObserversTVX> timer_;
};

// The first window is activated so that the tool under test knows the client; it does not count.
// The wait is long because openbox can still be busy with an earlier run's thousand windows.
bool WarmUp(Client& client, FrameReader& frames) {
    const Clock::time_point start = Clock::now();
    const uint32_t window = client.OpenWindow("Warm-up");
    if (window == 0) return false;
    client.Ask("activate " + std::to_string(window));
    bool placed = false;
    while (!placed && Clock::now() - start < std::chrono::seconds(60)) {
        placed = frames.AtTarget(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.Ask("destroy " + std::to_string(window));
    return placed;
}

// Starts the client and places its warm-up window; 0, else the exit status, said why.
int Begin(Client& client, FrameReader& frames, const Options& options) {
    if (!frames.Ok() || !client.Start(options.client)) {
        std::cerr << "x11_latency: no display or no test client" << std::endl;
        return 2;
    }
    if (!WarmUp(client, frames)) {
        std::cerr << "x11_latency: the first window was never placed" << std::endl;
        return 1;
    }
    return 0;
}

int MeasureLatency(const Options& options) {
    Client client;
    FrameReader frames;
    if (const int status = Begin(client, frames, options)) return status;
    std::vector<double> samples;
    int timeouts = 0;
    for (int i = 0; i < options.count; ++i) {
        std::unique_ptr<Client> own;
        if (options.newProcess) {
            own = std::make_unique<Client>();
            if (!own->Start(options.client)) {
                std::cerr << "x11_latency: a test client did not start" << std::endl;
                return 2;
            }
        }
        const auto elapsed =
            TimePlacement(own ? *own : client, frames, "Window " + std::to_string(i));
        elapsed ? samples.push_back(*elapsed) : void(++timeouts);
    }
    PrintResult(options.peer ? "devilspie2" : "engine", samples, timeouts);
    if (!options.samplesFile.empty()) {
        std::FILE* file = std::fopen(options.samplesFile.c_str(), "a");
        if (file == nullptr) {
            std::cerr << "x11_latency: cannot write " << options.samplesFile << std::endl;
            return 1;
        }
        for (const double sample : samples) std::fprintf(file, "%.3f\n", sample);
        for (int i = 0; i < timeouts; ++i) std::fprintf(file, "timeout\n");
        std::fclose(file);
    }
    return 0;
}

// The longest time a 5 ms timer on the main loop went without firing, and the main thread's CPU.
struct MainLoopMeter {
    std::atomic<double> longestGapMs{0};
    std::atomic<bool> reset{false};
    clockid_t mainThreadClock{};

    double MainCpuMs() const {
        timespec now{};
        clock_gettime(mainThreadClock, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    void Reset() { reset = true; }
};
MainLoopMeter* gMeter = nullptr;

void StartMeter(QObject* parent, MainLoopMeter& meter) {
    pthread_getcpuclockid(pthread_self(), &meter.mainThreadClock);
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, parent, [&meter, clock] {
        const double gap = static_cast<double>(clock->nsecsElapsed()) / 1e6 - 5.0;
        clock->restart();
        if (meter.reset.exchange(false)) meter.longestGapMs = 0;
        if (gap > meter.longestGapMs) meter.longestGapMs = gap;
    });
    timer->start(5);
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int MeasureBurst(const Options& options) {
    Client client;
    FrameReader frames;
    if (const int status = Begin(client, frames, options)) return status;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; options.processes && i < options.windows; ++i) {
        clients.push_back(std::make_unique<Client>());
        if (!clients.back()->Start(options.client)) {
            std::cerr << "x11_latency: a test client did not start" << std::endl;
            return 2;
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // What the main loop costs while nothing happens (mostly the meter's own timer), per ms.
    const double idleBefore = gMeter->MainCpuMs();
    const Clock::time_point idleStart = Clock::now();
    // Three seconds: the rate is taken off over a burst of up to a minute, so one second's
    // noise would swing the net figure by a good part of a second.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double idleRate = (gMeter->MainCpuMs() - idleBefore) / MsSince(idleStart);
    gMeter->Reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double cpuBefore = gMeter->MainCpuMs();
    const Clock::time_point start = Clock::now();
    std::vector<uint32_t> waiting;
    for (int i = 0; i < options.windows; ++i) {
        waiting.push_back((clients.empty() ? client : *clients[static_cast<size_t>(i)])
                              .OpenWindow("Burst " + std::to_string(i)));
        frames.Watch(waiting.back());
    }
    std::sort(waiting.begin(), waiting.end());
    double allPlacedMs = 0;
    // Every window is looked at first, then those that changed, and all of them again whenever
    // the last such look is kLookAnyway old.
    std::vector<uint32_t> changed = waiting;
    Clock::time_point lookedAtAll = Clock::now();
    // Openbox takes on a thousand windows at its own pace, a minute or more on a busy machine.
    while (!waiting.empty() && Clock::now() - start < std::chrono::seconds(180)) {
        std::sort(changed.begin(), changed.end());
        std::erase_if(waiting, [&](uint32_t window) {
            return std::binary_search(changed.begin(), changed.end(), window) &&
                   frames.AtTarget(window);
        });
        allPlacedMs = MsSince(start);
        if (waiting.empty()) break;
        changed = frames.AwaitChange(kLookAnyway);
        if (Clock::now() - lookedAtAll >= kLookAnyway) {
            changed = waiting;
            lookedAtAll = Clock::now();
        }
    }
    const double cpuMs = gMeter->MainCpuMs() - cpuBefore;
    const double netCpuMs = std::max(0.0, cpuMs - idleRate * MsSince(start));
    std::printf("burst %s %d %d %.1f %.1f %.1f %.1f\n", options.peer ? "devilspie2" : "engine",
                options.windows, options.windows - static_cast<int>(waiting.size()), allPlacedMs,
                cpuMs, gMeter->longestGapMs.load(), netCpuMs);
    return 0;
}

long ResidentKiB();

int MeasureFlood(const Options& options) {
    Client client;
    FrameReader frames;
    if (const int status = Begin(client, frames, options)) return status;
    const uint32_t window = client.OpenWindow("Flood");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long before = ResidentKiB();
    gMeter->Reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double cpuBefore = gMeter->MainCpuMs();
    const Clock::time_point start = Clock::now();
    client.Ask("retitle-flood " + std::to_string(window) + " " + std::to_string(options.count));
    const double floodMs = MsSince(start);
    // The flood is over for the client; the engine may still be reading it.
    client.Ask("title " + std::to_string(window) + " 456e64");
    const double stallDuring = gMeter->longestGapMs.load();
    const long right = ResidentKiB();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::printf(
        "flood retitles %d in %.0f ms; longest stall %.1f ms; main-thread CPU %.0f ms; rss kib "
        "before %ld right after %ld 5 s after %ld\n",
        options.count, floodMs, stallDuring, gMeter->MainCpuMs() - cpuBefore, before, right,
        ResidentKiB());
    return 0;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int MeasureIdle(const Options& options) {
    Client client;
    if (!client.Start(options.client)) {
        std::cerr << "x11_latency: no test client at " << options.client << std::endl;
        return 2;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf("rss_after_startup_kib %ld\n", ResidentKiB());
    uint32_t last = 0;
    for (int i = 0; i < options.windows; ++i) last = client.OpenWindow("Idle " + std::to_string(i));
    client.Ask("activate " + std::to_string(last));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double before = CpuSeconds();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    const double cpu = CpuSeconds() - before;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("idle_cpu_seconds %.4f over %.1f s (%.4f%% of one core) with %d windows\n", cpu,
                wall, 100.0 * cpu / wall, options.windows);
    std::printf("rss_after_idle_kib %ld\n", ResidentKiB());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    const std::vector<std::string> modes = {"latency", "idle", "burst", "flood"};
    if (std::find(modes.begin(), modes.end(), options.mode) == modes.end() ||
        options.client.empty()) {
        std::cerr << "usage: x11_latency latency|idle|burst|flood [--count=K] [--peer] "
                     "[--new-process] [--extra-watchers=N] [--windows=N] [--processes] "
                     "[--seconds=S] [--client=<test client>]"
                  << std::endl;
        return 2;
    }
    QApplication app(argc, argv);
    std::unique_ptr<EngineHost> engine;
    if (!options.peer) engine = std::make_unique<EngineHost>(options.extraWatchers);
    MainLoopMeter meter;
    gMeter = &meter;
    // Only where it is reported: its timer would count in the idle figures.
    if (options.mode == "burst" || options.mode == "flood") StartMeter(&app, meter);
    std::atomic<int> status{0};
    std::thread worker([&] {
        if (options.mode == "idle")
            status = MeasureIdle(options);
        else if (options.mode == "burst")
            status = MeasureBurst(options);
        else if (options.mode == "flood")
            status = MeasureFlood(options);
        else
            status = MeasureLatency(options);
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    worker.join();
    if (options.mode == "idle")
        std::printf("observed_applications %zu\n", CoreAccessibility::xStaticObservers.size());
    return status;
}
