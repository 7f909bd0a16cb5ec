// The desktop contract, checked on a real X11 display with openbox as the window manager.
#include "support/ContractSuite.h"
#include "x11/X11DesktopDriver.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(
    X11, DesktopContractTest,
    testing::Values(DesktopDriverFactory{
        "X11", [] { return std::unique_ptr<DesktopDriver>(X11DesktopDriver::Make()); }}),
    DesktopDriverName);

}  // namespace testsupport
