// A fixture for tests of what goes through the preferences store: a temporary home, and the
// store loaded fresh from it for each test and forgotten after it.
#pragma once

#include <gtest/gtest.h>

#include "core/CorePreferences.h"
#include "platform/prefs/Preferences.h"
#include "support/TestEnv.h"

namespace testsupport {

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
        CorePreferences::Load();
    }
    void TearDown() override {
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
    }

    TempHome home_;
};

}  // namespace testsupport
