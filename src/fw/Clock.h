// Stands in for the framework's microsecond and tick clocks, with a source that tests can replace.
#pragma once

#include <cstdint>
#include <functional>

namespace fw {

// Microseconds since the machine started; never goes back.
double Microseconds();

// Sixtieths of a second since the machine started, read from the same source.
int64_t Ticks();

// Replaces the clock's source for tests (any thread reads it); an empty function restores
// the machine's clock.
void SetMicrosecondsSourceForTesting(std::function<double()> source);

}  // namespace fw
