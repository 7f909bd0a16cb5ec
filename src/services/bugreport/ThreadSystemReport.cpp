#include "services/bugreport/ThreadSystemReport.h"

#include "services/bugreport/SystemProfile.h"

ThreadSystemReport::ThreadSystemReport() {
    BugReporter::RefreshDesktopSummary();
}

void ThreadSystemReport::RunHook() {
    // The owner first draws its uploading page.
    RequestGUIUpdate(true);
    if (ObtainProfile) SystemProfileResult = BugReporter::GetSystemProfile(true, true);
}
