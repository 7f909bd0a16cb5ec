/*
 * Drives timers through the real event loop and checks when they fire, what mode they are in at
 * that moment and where an exception from an action goes; it also covers the tick clock and the
 * events that timers raise. Setting a mode other than Off starts a timer, and the waits process
 * events until a condition holds or their time runs out. Ticks are computed from a replaceable
 * microsecond source, so they can be checked against exact numbers.
 */
#include "fw/Timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>

#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/Event.h"
#include "support/ExceptionSink.h"
#include "support/WaitUntil.h"

namespace {

using testsupport::ExceptionSink;
using testsupport::WaitUntil;

TEST(TimerTest, SingleFiresOnceAndTurnsOffBeforeItsAction) {
    fw::Timer timer;
    int fired = 0;
    // Starts as Single, so that Off can only come from the action having read it.
    fw::Timer::Mode modeInAction = fw::Timer::Mode::Single;
    timer.ActionEvent.Handle([&] {
        ++fired;
        modeInAction = timer.RunMode();
    });
    timer.SetPeriod(1);
    timer.SetMode(fw::Timer::Mode::Single);
    ASSERT_TRUE(WaitUntil([&] { return fired == 1; }, std::chrono::seconds(2)));
    WaitUntil([] { return false; }, std::chrono::seconds(2));  // time for a wrong second tick
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(modeInAction, fw::Timer::Mode::Off);
    EXPECT_EQ(timer.RunMode(), fw::Timer::Mode::Off);
}

TEST(TimerTest, MultipleRepeatsUntilTurnedOffFromItsAction) {
    fw::Timer timer;
    int fired = 0;
    timer.ActionEvent.Handle([&] {
        if (++fired == 3) timer.SetMode(fw::Timer::Mode::Off);
    });
    timer.SetPeriod(0);
    timer.SetMode(fw::Timer::Mode::Multiple);
    ASSERT_TRUE(WaitUntil([&] { return fired >= 3; }, std::chrono::seconds(2)));
    // A period of 0 would fire again within these rounds if turning the timer off from its own
    // action had not stopped it.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(fired, 3);
}

// A subclass that takes the Action itself, as the window's companion timers do.
class CountingTimer : public fw::Timer {
public:
    int count = 0;

protected:
    void Action() override { ++count; }
};

TEST(TimerTest, SubclassActionReplacesTheEvent) {
    CountingTimer timer;
    bool eventRaised = false;
    timer.ActionEvent.Handle([&] { eventRaised = true; });
    timer.SetPeriod(0);
    timer.SetMode(fw::Timer::Mode::Single);
    ASSERT_TRUE(WaitUntil([&] { return timer.count == 1; }, std::chrono::seconds(2)));
    // The override does not call the base Action, and so the handler set above stays silent.
    EXPECT_FALSE(eventRaised);
}

TEST(TimerTest, ExceptionInActionReachesTheUnhandledHandlerAndTimerGoesOn) {
    // Collects what reaches the unhandled exception handler, so that the throw below neither ends
    // the program nor goes unseen.
    ExceptionSink sink;
    fw::Timer timer;
    int fired = 0;
    timer.ActionEvent.Handle([&] {
        // Only the first tick throws; the second proves that the timer still runs and then turns
        // it off.
        if (++fired == 1) throw std::runtime_error("tick failed");
        timer.SetMode(fw::Timer::Mode::Off);
    });
    timer.SetPeriod(0);
    timer.SetMode(fw::Timer::Mode::Multiple);
    ASSERT_TRUE(WaitUntil([&] { return fired == 2; }, std::chrono::seconds(2)));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"tick failed"});
}

TEST(TimerTest, TicksAreSixtiethsOfTheInjectedClock) {
    // 2.5 million microseconds are 2.5 seconds, and 2.5 times 60 is 150.
    fw::SetMicrosecondsSourceForTesting([] { return 2.5e6; });
    EXPECT_EQ(fw::Ticks(), 150);
    // 16666 times 60 is 999960, short of a full million, and the fraction is dropped, not rounded
    // up.
    fw::SetMicrosecondsSourceForTesting([] { return 16666.0; });  // just under one tick
    EXPECT_EQ(fw::Ticks(), 0);
    // Puts the real clock back; the source is shared state, and later tests in the same process
    // would otherwise see time stand still.
    fw::SetMicrosecondsSourceForTesting(nullptr);
    EXPECT_GT(fw::Ticks(), 0);
}

TEST(EventTest, RaisingWithoutHandlerGivesTheNotHandledDefault) {
    fw::Event<bool(int)> boolean;
    fw::Event<int64_t()> number;
    fw::Event<void(std::string&)> byReference;
    std::string text = "unchanged";
    EXPECT_FALSE(boolean.Raise(1));
    EXPECT_EQ(number.Raise(), 0);
    byReference.Raise(text);
    EXPECT_EQ(text, "unchanged");

    boolean.Handle([](int v) { return v > 0; });
    boolean.Handle([](int v) { return v > 5; });  // replaces the first
    // 3 would satisfy the first handler but not the second, so false shows that the first is gone.
    EXPECT_FALSE(boolean.Raise(3));
    EXPECT_TRUE(boolean.Raise(6));
    byReference.Handle([](std::string& s) { s = "changed"; });
    byReference.Raise(text);
    EXPECT_EQ(text, "changed");
}

}  // namespace
