// The engine on the real X11 backend: a watcher for the test client's application moves and
// resizes the client's windows when one is created and when the application is activated, and
// the program log shows what happened.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/GlobalMethods.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "platform/sysinfo/SystemInfo.h"
#include "platform/windowlist/WindowList.h"
#include "support/EngineOnX11.h"

namespace testsupport {
namespace {

constexpr int kLeft = 60, kTop = 80, kWidth = 420, kHeight = 310;

class EngineX11Test : public EngineOnX11 {
protected:
    void TearDown() override {
        platform::SystemInfo::SetWorkAreaTopInsetForTesting(std::nullopt);
        EngineOnX11::TearDown();
    }
    WindowWatcherRef StartingWatcher() const override { return ClientWatcher(); }

    // Acts on activation and on new windows of the application named "EngineClient".
    static WindowWatcherRef ClientWatcher() {
        WindowWatcherRef watcher = MovingWatcher("Client", "EngineClient", kLeft, kTop);
        watcher->ResizeWidth = watcher->ResizeHeight = true;
        watcher->NewSize->Width = kWidth;
        watcher->NewSize->Height = kHeight;
        return watcher;
    }

    // Whether the window's outer frame stands where the watcher puts it.
    bool Placed(uint64_t window) {
        const auto info = driver_->WindowList().Window(window);
        return info && info->left == kLeft &&
               info->top == kTop + GlobalMethods::GetMenuBarHeight() && info->width == kWidth &&
               info->height == kHeight;
    }

    static bool Logged(const std::string& notification) {
        return EngineOnX11::Logged("EngineClient", notification);
    }

    // Acts only when a window of "EngineClient" is opened, and notes the titles of the windows
    // whose opening it was handed.
    class OpenedOnlyWatcher : public WindowWatcherTVX {
    public:
        OpenedOnlyWatcher() {
            const WindowWatcherRef model = ClientWatcher();
            Name = model->Name;
            DuringEvents = {kEventWindowCreated};
            WindowTypes = model->WindowTypes;
            ProcessAllApps = false;
            MatchAppNameEnabled = true;
            MatchApp = model->MatchApp;
            MoveLeft = MoveTop = ResizeWidth = ResizeHeight = true;
            NewPosition = model->NewPosition;
            NewSize = model->NewSize;
        }
        void HandleAppNotification(const ProcessInfoRef& info, const std::string& notification,
                                   const platform::ax::ElementRef& element,
                                   AppObserverTVX& observer) override {
            if (notification == "AXWindowCreated")
                opened.push_back(
                    CoreAccessibility::GetAXAttrValueTVX(element, platform::ax::kTitleAttribute)
                        .StringValue());
            WindowWatcherTVX::HandleAppNotification(info, notification, element, observer);
        }
        std::vector<std::string> opened;
    };

    // The panel's strut may reach this process's view of the work area late under load; these
    // tests are about when windows are placed, so the menu bar is held at no height.
    std::shared_ptr<OpenedOnlyWatcher> WatchOpenedOnly() {
        platform::SystemInfo::SetWorkAreaTopInsetForTesting(0);
        auto watcher = std::make_shared<OpenedOnlyWatcher>();
        CoreAccessibility::xWatchers = {watcher};
        return watcher;
    }

    // Whether the window with the title stands where the watcher puts it.
    bool PlacedByTitle(const std::string& title) {
        for (const auto& info : driver_->WindowList().Windows())
            if (info.title == title) return Placed(info.number);
        return false;
    }

    // Moves the log's rows of the client's application, oldest first, to the end of the list
    // (the log keeps only the latest rows).
    static void TakeRows(std::vector<std::vector<std::string>>& rows) {
        for (auto it = CoreEngine::xLogEntries.rbegin(); it != CoreEngine::xLogEntries.rend(); ++it)
            if ((*it)->Columns.size() == 6 && (*it)->Columns[0] == "EngineClient")
                rows.push_back((*it)->Columns);
        CoreEngine::xLogEntries.clear();
    }

    // The titles of the rows with the notification (or row text).
    static std::vector<std::string> TitlesOf(const std::vector<std::vector<std::string>>& rows,
                                             const std::string& notification) {
        std::vector<std::string> titles;
        for (const auto& row : rows)
            if (row[1] == notification) titles.push_back(row[2]);
        return titles;
    }
};

TEST_F(EngineX11Test, WatcherPlacesTheClientsWindows) {
    const int64_t client = driver_->Launch({"engineclient", std::string("EngineClient")});
    ASSERT_NE(client, 0);
    const uint64_t first = driver_->CreateWindow(
        client,
        {.title = "First", .position = std::make_pair(300, 300), .width = 200, .height = 150});
    ASSERT_NE(first, 0u);
    driver_->Activate(first);
    EXPECT_TRUE(driver_->WaitUntil([&] { return Placed(first); })) << "on activation";
    // The window's creation may place it before the activation arrives.
    EXPECT_TRUE(driver_->WaitUntil(
        [&] { return Logged("TVXAddedObserver") || Logged("AXApplicationActivated"); }));

    const uint64_t second = driver_->CreateWindow(
        client,
        {.title = "Second", .position = std::make_pair(500, 400), .width = 250, .height = 180});
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(driver_->WaitUntil([&] { return Placed(second); })) << "on creation";
    EXPECT_TRUE(Logged("AXWindowCreated"));

    // The application moves its window away; another application takes the focus, then the
    // client's application is activated again.
    const int64_t other = driver_->Launch({"otherclient", std::string("OtherClient")});
    ASSERT_NE(other, 0);
    const uint64_t otherWindow =
        driver_->CreateWindow(other, {.title = "Other", .position = std::make_pair(700, 500)});
    ASSERT_NE(otherWindow, 0u);
    driver_->MoveWindow(first, 600, 420);
    driver_->Activate(otherWindow);
    ASSERT_TRUE(driver_->WaitUntil([&] {
        const auto info = driver_->WindowList().Window(first);
        return info && info->left == 600;
    }));
    driver_->Activate(first);
    EXPECT_TRUE(driver_->WaitUntil([&] { return Placed(first); })) << "on reactivation";
    EXPECT_TRUE(Logged("AXApplicationActivated"));
    EXPECT_TRUE(Logged("SetWindowPositionTVX"));
    EXPECT_TRUE(Logged("SetWindowSizeTVX"));
    const auto otherInfo = driver_->WindowList().Window(otherWindow);
    ASSERT_TRUE(otherInfo.has_value());
    EXPECT_EQ(otherInfo->left, 700);
}

// Measures the longest time the main loop went without running a 5 ms timer.
class LoopWatch {
public:
    LoopWatch() {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        timer_.start();
    }
    qint64 LongestGapMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// A program of the test client that opens one window of "EngineClient" as it starts.
std::unique_ptr<QProcess> StartProgram(const std::string& title) {
    auto program = std::make_unique<QProcess>();
    const std::string hex = QByteArray::fromStdString(title).toHex().toStdString();
    program->start(ORVANEL_X11_TEST_CLIENT,
                   {"--name=engineclient", "--wm-class=engineclient,EngineClient",
                    QString::fromStdString("title=" + hex), "x=700", "y=500", "w=200", "h=150"});
    return program;
}

// Programs started together, as at a session start: each one's window reaches the watcher that
// acts on opened windows, and each is placed once, without help from the upkeep timer.
TEST_F(EngineX11Test, ProgramsStartedTogetherAreEachPlacedOnce) {
    const auto watcher = WatchOpenedOnly();
    timer_->SetPeriod(60000);
    constexpr int kPrograms = 20;
    std::vector<std::unique_ptr<QProcess>> programs;
    std::vector<std::string> titles;
    for (int i = 0; i < kPrograms; ++i) {
        titles.push_back("Program " + std::to_string(i));
        programs.push_back(StartProgram(titles.back()));
    }
    const bool allPlaced = driver_->WaitUntil(
        [&] {
            return std::all_of(titles.begin(), titles.end(),
                               [&](const std::string& title) { return PlacedByTitle(title); });
        },
        std::chrono::milliseconds(30000));
    driver_->WaitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(allPlaced);
    for (const auto& info : driver_->WindowList().Windows())
        if (info.title.rfind("Program ", 0) == 0 && !Placed(info.number))
            ADD_FAILURE() << info.title << " stands at " << info.left << "," << info.top << " "
                          << info.width << "x" << info.height;
    std::vector<std::string> opened;
    std::copy_if(watcher->opened.begin(), watcher->opened.end(), std::back_inserter(opened),
                 [](const std::string& title) { return title.rfind("Program ", 0) == 0; });
    std::sort(opened.begin(), opened.end());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(opened, titles) << "each window handed to the watcher once";
    for (const auto& program : programs) {
        program->kill();
        program->waitForFinished();
    }
}

// A client spoken to while the engine goes on handling the desktop's events, as it does while
// another program opens and closes windows (the driver's own client waits without them).
class LiveClient {
public:
    bool Start() {
        process_.start(ORVANEL_X11_TEST_CLIENT,
                       {"--name=engineclient", "--wm-class=engineclient,EngineClient"});
        return process_.waitForStarted() && Ask("") == "ready";
    }
    ~LiveClient() {
        process_.kill();
        process_.waitForFinished();
    }

    // The new window's id, 0 on failure.
    uint64_t OpenWindow(const std::string& title) {
        const std::string hex = QByteArray::fromStdString(title).toHex().toStdString();
        const std::string answer = Ask("window title=" + hex + " x=700 y=500 w=200 h=150");
        return answer.rfind("window ", 0) == 0 ? std::stoull(answer.substr(7)) : 0;
    }
    void Send(const std::string& verb, uint64_t window) {
        Ask(verb + " " + std::to_string(window));
    }
    // Hands the client commands without waiting for their answers.
    void Post(const std::string& lines) { process_.write(lines.c_str()); }
    // The next answer, events handled meanwhile.
    std::string Answer(int timeoutMs = 5000) { return Ask("", timeoutMs); }

private:
    std::string Ask(const std::string& line, int timeoutMs = 5000) {
        if (!line.empty()) process_.write((line + "\n").c_str());
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents();
            process_.waitForReadyRead(1);
        }
        return process_.readLine().trimmed().toStdString();
    }

    QProcess process_;
};

// Each window goes just before the next one of the same application maps, so the application
// has no window at all in between.
TEST_F(EngineX11Test, PlacesEveryWindowWhenEachCloseComesJustBeforeTheNextOpens) {
    LiveClient client;
    ASSERT_TRUE(client.Start());
    const uint64_t warmUp = client.OpenWindow("Warm-up");
    ASSERT_NE(warmUp, 0u);
    client.Send("activate", warmUp);
    ASSERT_TRUE(driver_->WaitUntil([&] { return Placed(warmUp); }));
    client.Send("destroy", warmUp);
    CoreEngine::xLogEntries.clear();
    // From here on the upkeep cannot come to the rescue within a window's deadline: each window
    // must be placed from its own creation notice, also on a busy machine.
    timer_->SetPeriod(10000);

    std::vector<std::string> opened, late;
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 40; ++i) {
        const std::string title = "Window " + std::to_string(i);
        const uint64_t window = client.OpenWindow(title);
        ASSERT_NE(window, 0u);
        opened.push_back(title);
        if (!driver_->WaitUntil([&] { return Placed(window); }, std::chrono::milliseconds(3000)))
            late.push_back(title);
        client.Send("destroy", window);
        TakeRows(rows);
    }
    driver_->WaitUntil([] { return false; }, std::chrono::milliseconds(500));
    TakeRows(rows);
    EXPECT_EQ(late, std::vector<std::string>{});
    EXPECT_EQ(TitlesOf(rows, "AXWindowCreated"), opened);
    EXPECT_EQ(TitlesOf(rows, "SetWindowPositionTVX: Error"), std::vector<std::string>{});
    EXPECT_EQ(TitlesOf(rows, "SetWindowSizeTVX: Error"), std::vector<std::string>{});
}

// Windows whose size limits refuse the watcher's size are asked and left; the loop does not wait
// for them, so a window opened with them is placed and no timer is held up.
TEST_F(EngineX11Test, WindowsThatRefuseTheirSizeDoNotHoldUpTheNextOne) {
    WatchOpenedOnly();
    LiveClient client;
    ASSERT_TRUE(client.Start());
    LoopWatch watch;
    std::string lines;
    for (int i = 0; i < 4; ++i) {
        const std::string hex =
            QByteArray::fromStdString("Fixed " + std::to_string(i)).toHex().toStdString();
        lines += "window title=" + hex + " x=700 y=500 w=200 h=150 min=200x150 max=200x150\n";
    }
    lines +=
        "window title=" + QByteArray("Free").toHex().toStdString() + " x=700 y=500 w=200 h=150\n";
    client.Post(lines);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(client.Answer().rfind("window ", 0), 0u);
    EXPECT_TRUE(driver_->WaitUntil([&] { return PlacedByTitle("Free"); }));
    driver_->WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    // Waiting for a refused size to land, as the loop once did, held it up 300 ms each time.
    EXPECT_LT(watch.LongestGapMs(), 250);
}

// One client retitling its window as fast as it can: the loop handles the flood in bounded
// batches, so a timer keeps firing, and the engine still places the next window.
TEST_F(EngineX11Test, RetitleFloodDoesNotStopATimer) {
    WatchOpenedOnly();
    LiveClient client;
    ASSERT_TRUE(client.Start());
    const uint64_t window = client.OpenWindow("Flooder");
    ASSERT_NE(window, 0u);
    LoopWatch watch;
    client.Post("retitle-flood " + std::to_string(window) + " 10000\n");
    EXPECT_EQ(client.Answer(60000), "done");
    const uint64_t next = client.OpenWindow("After the flood");
    ASSERT_NE(next, 0u);
    // The window manager redraws the title at every change and may still be behind.
    EXPECT_TRUE(driver_->WaitUntil([&] { return Placed(next); }, std::chrono::milliseconds(30000)));
    EXPECT_LT(watch.LongestGapMs(), 500);
}

}  // namespace
}  // namespace testsupport
