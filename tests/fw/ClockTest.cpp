// The microsecond clock and its test source.
#include "fw/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, TestSourceReplacesTheMachineClockUntilCleared) {
    fw::SetMicrosecondsSourceForTesting([] { return 42.0; });
    EXPECT_EQ(fw::Microseconds(), 42.0);

    fw::SetMicrosecondsSourceForTesting(nullptr);
    // From here the readings are real. Two in a row may be equal, but the second must not be
    // smaller than the first.
    const double first = fw::Microseconds();
    const double second = fw::Microseconds();
    EXPECT_GT(first, 42.0);
    EXPECT_GE(second, first);
}

}  // namespace
