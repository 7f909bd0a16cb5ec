// The application object: the program's version data and what it knows of the running
// executable, its bundle and the system application.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fw/FolderItem.h"
#include "platform/bundle/Bundle.h"

class App {
public:
    // The one application object, present for the whole run.
    static App& Current();

    int64_t MajorVersion() const { return majorVersion_; }
    int64_t MinorVersion() const { return minorVersion_; }
    int64_t BugVersion() const { return bugVersion_; }
    // Major, minor and bug-fix numbers joined by ".".
    std::string ShortVersion() const;

    // The running executable.
    fw::FolderItemRef ExecutableFile() const;
    // The application bundle that holds the executable, or none.
    std::optional<platform::Bundle> MainBundle() const;
    // Asks the application to end through its quit road.
    void Terminate();

private:
    App();

    int64_t majorVersion_;
    int64_t minorVersion_;
    int64_t bugVersion_;
};
