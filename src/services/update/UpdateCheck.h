// The update checker set-up and the one entry point that starts every update check, through
// the updater framework when one was loaded, else through the program's own feed check.
#pragma once

#include <memory>
#include <string>

class LegacyUpdateEngine;
class SparkleTVX;

namespace CoreBasicUI {

// The program's own feed check; none when update checking is not allowed.
extern std::unique_ptr<LegacyUpdateEngine> xUpdateChecker;
// The updater framework's object; none unless the framework loaded.
extern std::unique_ptr<SparkleTVX> xSparkleChecker;
// True when the framework's bundle was found and loaded.
extern bool SparkleLoaded;

// Starts one check; automatic checks (launch and timer) show no message.
void ShowCheckForUpdates(const std::string& unused, bool automatic);

}  // namespace CoreBasicUI

namespace UpdateCheck {

// Makes the engines once at start-up; with update checking not allowed it makes none.
// Returns whether the updater framework loaded.
bool ConfigureSU(bool updateCheckingAllowed, bool allowSparkle);
// The framework's automatic checks follow the launch check's setting.
void SetAutomaticChecks(bool on);
void ResetForTesting();

}  // namespace UpdateCheck
