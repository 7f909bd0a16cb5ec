// The addresses of the requests to the maker's server: the appcast for an updater framework,
// the version check of the program's own feed check, and the announcements.
#pragma once

#include <string>

namespace CoreWhiteLabel {

// What the addresses are built from; Running() gives the running program's.
struct ServiceRequestInputs {
    std::string server;        // scheme, host and optional port, no trailing "/"
    std::string shortVersion;  // e.g. "1.1.5"
    std::string osName;
    std::string osVersion;

    static ServiceRequestInputs Running();
};

std::string UpdateCheckSparkleURL(const ServiceRequestInputs& inputs);
std::string UpdateCheckURL(const ServiceRequestInputs& inputs);
std::string AnnouncementsURL(const ServiceRequestInputs& inputs);

// The same for the running program and the build's server.
std::string UpdateCheckSparkleURL();
std::string UpdateCheckURL();

// The running program's version: major, minor and bug-fix numbers joined by ".".
std::string RunningShortVersion();

}  // namespace CoreWhiteLabel
