// The engine's fan-out cost on the fake desktop: one notification handed to N watchers over an
// application with M windows, in three mixes of watchers. Google Benchmark reports the time per
// notification; with --callgrind=<mix>/<N>/<M> the program instead runs that one case a fixed
// number of times with the instrumentation switched on only around the notifications, so that
// a run under `valgrind --tool=callgrind --instr-atstart=no` counts their instructions alone.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/AppObserverTVX.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "platform/ax/fake/FakeDesktop.h"
#include "platform/windowlist/WindowList.h"
#include "platform/workspace/Workspace.h"

namespace {

namespace fake = platform::ax::fake;

constexpr int64_t kTargetPid = 4100;
constexpr int64_t kOtherPid = 4200;
constexpr float kLeft = 40, kTop = 60, kWidth = 640, kHeight = 480;

enum class Mix {
    // Every window of the application, limited by a list of title patterns.
    AllWindowsTitles,
    // Only the window the notification names.
    SingleWindow,
    // Another application's watchers: each stops at the application test.
    OtherApplication,
};

const char* MixName(Mix mix) {
    switch (mix) {
        case Mix::AllWindowsTitles:
            return "all_windows_titles";
        case Mix::SingleWindow:
            return "single_window";
        case Mix::OtherApplication:
            return "other_application";
    }
    return "";
}

WindowWatcherRef MakeWatcher(Mix mix) {
    auto watcher = std::make_shared<WindowWatcherTVX>();
    watcher->PopulateStandards();
    watcher->ProcessAllApps = false;
    watcher->MatchAppNameEnabled = true;
    watcher->MatchApp->Name = mix == Mix::OtherApplication ? "Other" : "Target";
    watcher->AllAppWindows = mix == Mix::AllWindowsTitles;
    if (mix == Mix::AllWindowsTitles) {
        watcher->OnlyAllowWindowsWithTitles = true;
        watcher->WindowTitlesAllowOnly = {"Report*", "*- Editor", "Inbox (*)", "Document *"};
    }
    watcher->MoveLeft = watcher->MoveTop = watcher->ResizeWidth = watcher->ResizeHeight = true;
    watcher->NewPosition->X = static_cast<int64_t>(kLeft);
    watcher->NewPosition->Y = static_cast<int64_t>(kTop);
    watcher->NewSize->Width = static_cast<int64_t>(kWidth);
    watcher->NewSize->Height = static_cast<int64_t>(kHeight);
    return watcher;
}

// One desktop with the target application's M windows, already standing at the watchers'
// target so that a notification costs the evaluation alone (as for every notification after
// the first), and the observer the engine would have made for it.
class Scene {
public:
    Scene(Mix mix, int watchers, int windows) : desktop_(fake::FakeDesktop::Create()) {
        platform::ax::Install(desktop_);
        platform::workspace::Install(desktop_);
        platform::windowlist::Install(desktop_);
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
        desktop_->Launch({kTargetPid, "Target", "org.example.target", "/usr/bin/target"});
        desktop_->Launch({kOtherPid, "Other", "org.example.other", "/usr/bin/other"});
        for (int i = 0; i < windows; ++i)
            windows_.push_back(desktop_->CreateWindow(TargetWindow(i)));
        desktop_->CreateWindow({.processId = kOtherPid, .title = "Other window"});
        desktop_->ProcessEvents();
        for (int i = 0; i < watchers; ++i) CoreAccessibility::xWatchers.push_back(MakeWatcher(mix));
        info_ = std::make_shared<ProcessInfoTVX>();
        info_->Name = "Target";
        info_->BundleID = "org.example.target";
        info_->ProcessID = kTargetPid;
        observer_ = AppObserverTVX::New();
        observer_->Create(kTargetPid);
        observer_->MainElement = desktop_->ApplicationElement(kTargetPid);
        element_ = WindowElement(windows_.back());
    }
    ~Scene() {
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
        platform::ax::Install(nullptr);
        platform::workspace::Install(nullptr);
        platform::windowlist::Install(nullptr);
    }

    void Notify() {
        CoreAccessibility::NotifyWatchers(info_, "AXWindowCreated", element_, *observer_);
    }

private:
    // Half the titles match a pattern of the all-windows mix.
    static fake::Window TargetWindow(int index) {
        const std::string title =
            index % 2 == 0 ? "Report " + std::to_string(index) : "Scratch " + std::to_string(index);
        return {.processId = kTargetPid,
                .title = title,
                .left = kLeft,
                .top = kTop,
                .width = kWidth,
                .height = kHeight};
    }

    platform::ax::ElementRef WindowElement(uint64_t id) {
        const auto windows =
            desktop_->AttributeValue(observer_->MainElement, platform::ax::kWindowsAttribute);
        if (windows)
            for (const auto& element : windows->elements)
                if (element->Handle() == id) return element;
        std::cerr << "engine_fanout: the target window is not listed" << std::endl;
        std::exit(2);
    }

    std::shared_ptr<fake::FakeDesktop> desktop_;
    std::vector<uint64_t> windows_;
    ProcessInfoRef info_;
    AppObserverRef observer_;
    platform::ax::ElementRef element_;
};

void BM_Fanout(benchmark::State& state, Mix mix) {
    Scene scene(mix, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scene.Notify();
    for (auto _ : state) scene.Notify();
    state.SetItemsProcessed(state.iterations());
    state.counters["watcher_evaluations"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void Register() {
    for (Mix mix : {Mix::AllWindowsTitles, Mix::SingleWindow, Mix::OtherApplication}) {
        auto* bench = benchmark::RegisterBenchmark(MixName(mix), BM_Fanout, mix);
        bench->ArgNames({"N", "M"})->Unit(benchmark::kMicrosecond);
        for (int n : {1, 10, 100, 1000})
            for (int m : {1, 10, 50}) bench->Args({n, m});
    }
}

// "<mix>/<N>/<M>" run `iterations` times between the instrumentation switches.
int RunUnderCallgrind(const std::string& caseName, int iterations) {
    char mixName[64] = {};
    int n = 0, m = 0;
    if (std::sscanf(caseName.c_str(), "%63[^/]/%d/%d", mixName, &n, &m) != 3) {
        std::cerr << "engine_fanout: --callgrind=<mix>/<N>/<M>" << std::endl;
        return 2;
    }
    for (Mix mix : {Mix::AllWindowsTitles, Mix::SingleWindow, Mix::OtherApplication}) {
        if (caseName.rfind(std::string(MixName(mix)) + "/", 0) != 0) continue;
        Scene scene(mix, n, m);
        scene.Notify();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < iterations; ++i) scene.Notify();
        CALLGRIND_STOP_INSTRUMENTATION;
        return 0;
    }
    std::cerr << "engine_fanout: unknown mix " << mixName << std::endl;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::string callgrind;
    int iterations = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--callgrind=", 0) == 0) callgrind = arg.substr(12);
        if (arg.rfind("--iterations=", 0) == 0) iterations = std::atoi(arg.c_str() + 13);
    }
    if (!callgrind.empty()) return RunUnderCallgrind(callgrind, iterations);
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
