// Sends SIGTERM, SIGINT, SIGHUP and the session's logout into the application's quit road, so
// the preferences are saved however the agent is asked to end.
#pragma once

namespace TerminationSignals {

// Needs the QApplication; call once.
void Install();

}  // namespace TerminationSignals
