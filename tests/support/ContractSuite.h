// The contract every desktop backend keeps: the same tests run against the fake desktop and
// against a real X11 display. A test executable runs them by instantiating the suite:
//
//   INSTANTIATE_TEST_SUITE_P(Fake, DesktopContractTest,
//                            testing::Values(DesktopDriverFactory{"fake", MakeFakeDriver}),
//                            DesktopDriverName);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "support/DesktopDriver.h"

namespace testsupport {

struct DesktopDriverFactory {
    std::string name;
    // None when the desktop cannot be reached: the tests are skipped.
    std::function<std::unique_ptr<DesktopDriver>()> make;
};

inline void PrintTo(const DesktopDriverFactory& factory, std::ostream* out) {
    *out << factory.name;
}

// Names each instantiation's tests after its driver.
std::string DesktopDriverName(const testing::TestParamInfo<DesktopDriverFactory>& info);

class DesktopContractTest : public testing::TestWithParam<DesktopDriverFactory> {
protected:
    void SetUp() override;
    void TearDown() override;
    DesktopDriver& Desktop() { return *driver_; }

private:
    std::unique_ptr<DesktopDriver> driver_;
};

}  // namespace testsupport
