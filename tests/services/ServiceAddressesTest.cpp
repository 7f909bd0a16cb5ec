// The request addresses for fixed inputs, and the error texts of the feed check.
#include <gtest/gtest.h>

#include "services/update/ErrorCodeHandler.h"
#include "services/update/ServiceAddresses.h"

namespace {

using CoreWhiteLabel::ServiceRequestInputs;

TEST(ServiceAddressesTest, EachAddressHasItsPathKeysAndOrder) {
    const ServiceRequestInputs in{"https://updates.example:8443", "1.1.5", "Debian GNU/Linux",
                                  "12.4.0"};
    // Whole addresses are compared, so a renamed or reordered key fails here. The three differ in
    // more than the path: this one sends "orvanel" in lower case as appname, and each names its
    // version or platform keys in its own way or ends in its own type. The key rnam is sent even
    // though its value is empty.
    EXPECT_EQ(CoreWhiteLabel::UpdateCheckSparkleURL(in),
              "https://updates.example:8443/postback/versioncheck.php?appname=orvanel&"
              "appversion=1.1.5&sysplatform=Debian%20GNU%2FLinux&sysversion=12.4.0&rnam=&"
              "type=sparkle");
    EXPECT_EQ(CoreWhiteLabel::UpdateCheckURL(in),
              "https://updates.example:8443/postback/versioncheck.php?fullappname=Orvanel&"
              "appversion=1.1.5&sysplatform=Debian%20GNU%2FLinux&sysversion=12.4.0&rnam=&"
              "type=normal");
    EXPECT_EQ(CoreWhiteLabel::AnnouncementsURL(in),
              "https://updates.example:8443/postback/checkannouncements.php?productsku=Orvanel&"
              "shortversion=1.1.5&osname=Debian%20GNU%2FLinux&osversion=12.4.0&rnam=&"
              "appstore=False&setapp=False");
}

TEST(ServiceAddressesTest, ReservedCharactersInValuesArePercentEncoded) {
    // Left as it is, the "&x=1" in the version would end the value and start a key of its own;
    // encoded as %26x%3D1 it stays inside appversion. The "&" that closes each searched text
    // checks that the value ends there.
    const ServiceRequestInputs in{"https://h", "1.2 beta&x=1", "Arch Linux (rolling)", "0.0.0"};
    const std::string url = CoreWhiteLabel::UpdateCheckURL(in);
    EXPECT_NE(url.find("appversion=1.2%20beta%26x%3D1&"), std::string::npos) << url;
    EXPECT_NE(url.find("sysplatform=Arch%20Linux%20%28rolling%29&"), std::string::npos) << url;
}

TEST(ServiceAddressesTest, TheRunningProgramAsksTheBuildsServer) {
    const std::string url = CoreWhiteLabel::UpdateCheckURL();
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The rest of the address depends on the machine and is left open.
    EXPECT_EQ(url.rfind(ORVANEL_TEST_SERVICE_URL "/postback/versioncheck.php?fullappname=Orvanel&"
                                                 "appversion=" +
                            CoreWhiteLabel::RunningShortVersion() + "&",
                        0),
              0u)
        << url;
}

TEST(ErrorCodeHandlerTest, TitleLinesAndEmptyCodes) {
    struct Case {
        int64_t code;
        const char* firstLine;
    };
    // Codes 101, 102 and 104 have no title line, while 1007 stands for a code without a name of
    // its own.
    const Case cases[] = {
        {100, "OpenDriverError (Code 100)"},
        {101, ""},
        {102, ""},
        {103, "NameResolutionError (Code 103)"},
        {104, ""},
        {105, "AddressInUseError (Code 105)"},
        {106, "InvalidStateError (Code 106)"},
        {107, "InvalidPortError (Code 107)"},
        {108, "OutOfMemoryError (Code 108)"},
        {1007, "Unknown Socket Error"},
    };
    for (const Case& c : cases) {
        const std::string text = ErrorCodeHandler::GetSocketErrorMsg(c.code);
        // Without a newline, find gives npos and substr takes the whole text, so an empty message
        // compares equal to "".
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine) << c.code;
    }
    EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(1007), "Unknown Socket Error\n\nCode: 1007");
}

}  // namespace
