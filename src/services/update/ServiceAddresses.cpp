/*
 * Builds request addresses by joining a server, a fixed path and an ordered list of query pairs.
 * The functions that take inputs depend on nothing else, so the same inputs give the same address;
 * the overloads without arguments first collect the running program's values through Running. Both
 * update checks ask the same path and differ in the type value and in how they name the product.
 */
#include "services/update/ServiceAddresses.h"

#include <utility>
#include <vector>

#include "core/GlobalMethods.h"
#include "fw/PercentEncoding.h"
#include "fw/Text.h"
#include "platform/sysinfo/SystemInfo.h"
#include "services/ServiceConfig.h"

namespace CoreWhiteLabel {

namespace {

constexpr const char* kProductName = "Orvanel";
constexpr const char* kProductId = "orvanel";
constexpr const char* kVersionCheckPath = "/postback/versioncheck.php";
constexpr const char* kAnnouncementsPath = "/postback/checkannouncements.php";

using Query = std::vector<std::pair<std::string, std::string>>;

std::string Encoded(const std::string& value) {
    return fw::PercentEncoding::Encode(value);
}

// Copies names and values as they stand, so callers must encode values first: an "&" left in a
// value would start a new pair. The pairs a=1 and b=2 give the path followed by ?a=1&b=2.
std::string Address(const std::string& server, const std::string& path, const Query& query) {
    std::string address = server + path + "?";
    for (size_t i = 0; i < query.size(); ++i) {
        if (i > 0) address += "&";
        address += query[i].first + "=" + query[i].second;
    }
    return address;
}

}  // namespace

ServiceRequestInputs ServiceRequestInputs::Running() {
    // The values fill the struct by position. All four are strings, so a changed field order would
    // still compile and send them under the wrong names.
    return {services::ServiceURL(), RunningShortVersion(), platform::SystemInfo::OSName(),
            GlobalMethods::GetSystemVersion(true)};
}

std::string RunningShortVersion() {
    // The numbers are joined without padding: 1, 1 and 5 give "1.1.5".
    return std::to_string(ORVANEL_VERSION_MAJOR) + "." + std::to_string(ORVANEL_VERSION_MINOR) +
           "." + std::to_string(ORVANEL_VERSION_BUGFIX);
}

std::string UpdateCheckSparkleURL(const ServiceRequestInputs& in) {
    return Address(in.server, kVersionCheckPath,
                   {{"appname", fw::AsciiLowercase(Encoded(kProductId))},
                    {"appversion", Encoded(in.shortVersion)},
                    {"sysplatform", Encoded(in.osName)},
                    {"sysversion", Encoded(in.osVersion)},
                    {"rnam", ""},
                    {"type", "sparkle"}});
}

std::string UpdateCheckURL(const ServiceRequestInputs& in) {
    return Address(in.server, kVersionCheckPath,
                   {{"fullappname", Encoded(kProductName)},
                    {"appversion", Encoded(in.shortVersion)},
                    {"sysplatform", Encoded(in.osName)},
                    {"sysversion", Encoded(in.osVersion)},
                    {"rnam", ""},
                    {"type", "normal"}});
}

std::string AnnouncementsURL(const ServiceRequestInputs& in) {
    return Address(in.server, kAnnouncementsPath,
                   {{"productsku", Encoded(kProductName)},
                    {"shortversion", Encoded(in.shortVersion)},
                    {"osname", Encoded(in.osName)},
                    {"osversion", Encoded(in.osVersion)},
                    {"rnam", ""},
                    {"appstore", Encoded("False")},
                    {"setapp", Encoded("False")}});
}

std::string UpdateCheckSparkleURL() {
    // The inputs are collected again on each call; nothing is cached here.
    return UpdateCheckSparkleURL(ServiceRequestInputs::Running());
}

std::string UpdateCheckURL() {
    return UpdateCheckURL(ServiceRequestInputs::Running());
}

}  // namespace CoreWhiteLabel
