// Header fields of HTTP requests and replies, and the text helpers that read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fw/HTTPFetchWire.h"

namespace fw {

struct HTTPHeader {
    std::string name;
    std::string value;
};
// Headers in the order they were sent; a name may occur more than once.
using HTTPHeaders = std::vector<HTTPHeader>;

// Names compare without regard to case, as HTTP wants.
namespace HeaderFields {

// The blanks around header lines, names, values and parameters.
inline constexpr std::string_view kHeaderBlanks = " \t\r\n";
// The prefix is given in lower case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
// std::invalid_argument for a value with a line break.
void RefuseLineBreaks(const std::string& headerValue);
// The first field of that name, nullptr when there is none.
const HTTPHeader* FindHeader(const HTTPHeaders& headers, const std::string& name);
// The charset of the Content-Type field, if it names one.
std::optional<std::string> CharsetOf(const HTTPHeaders& headers);
// The realm of a WWW-Authenticate or Proxy-Authenticate challenge; "" when absent.
std::string RealmOf(const HTTPHeaders& headers, const std::string& challengeField);
// The challenge's scheme, for the credentials that answer it.
HTTPFetchWire::AuthScheme AuthSchemeOf(const HTTPHeaders& headers,
                                       const std::string& challengeField);

}  // namespace HeaderFields

}  // namespace fw
