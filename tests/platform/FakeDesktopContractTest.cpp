/*
 * Runs the DesktopContractTest suite against the fake desktop by handing it a factory that makes a
 * FakeDesktopDriver.
 */
#include "support/ContractSuite.h"
#include "support/FakeDesktopDriver.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Fake, DesktopContractTest,
                         testing::Values(DesktopDriverFactory{
                             "fake", [] { return std::make_unique<FakeDesktopDriver>(); }}),
                         DesktopDriverName);

}  // namespace testsupport
