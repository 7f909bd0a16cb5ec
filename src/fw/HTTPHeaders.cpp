#include "fw/HTTPHeaders.h"

#include <stdexcept>

#include "fw/Text.h"

namespace fw::HeaderFields {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return AsciiLowercase(text.substr(0, prefix.size())) == prefix;
}

// A line break in a header value would let the text add headers or a request of its own.
void RefuseLineBreaks(const std::string& headerValue) {
    if (headerValue.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("A header value cannot hold line breaks.");
    }
}

const HTTPHeader* FindHeader(const HTTPHeaders& headers, const std::string& name) {
    const std::string wanted = AsciiLowercase(name);
    for (const HTTPHeader& header : headers) {
        if (AsciiLowercase(header.name) == wanted) return &header;
    }
    return nullptr;
}

namespace {

// The value of a parameter such as charset= or realm=, unquoted; "" when absent.
std::string ParameterOf(const std::string& fieldValue, const std::string& parameter) {
    const size_t at = AsciiLowercase(fieldValue).find(parameter + "=");
    if (at == std::string::npos) return "";
    std::string value = fieldValue.substr(at + parameter.size() + 1);
    if (!value.empty() && value.front() == '"') return value.substr(1, value.find('"', 1) - 1);
    return std::string(
        Trim(std::string_view(value).substr(0, value.find_first_of(";, ")), kHeaderBlanks));
}

}  // namespace

std::optional<std::string> CharsetOf(const HTTPHeaders& headers) {
    const HTTPHeader* type = FindHeader(headers, "Content-Type");
    if (type == nullptr) return std::nullopt;
    std::string charset = ParameterOf(type->value, "charset");
    if (charset.empty()) return std::nullopt;
    return charset;
}

std::string RealmOf(const HTTPHeaders& headers, const std::string& challengeField) {
    const HTTPHeader* challenge = FindHeader(headers, challengeField);
    return challenge != nullptr ? ParameterOf(challenge->value, "realm") : "";
}

// The scheme the server asked for, so that the answer goes out at once instead of after
// another round of asking.
HTTPFetchWire::AuthScheme AuthSchemeOf(const HTTPHeaders& headers,
                                       const std::string& challengeField) {
    const HTTPHeader* challenge = FindHeader(headers, challengeField);
    const std::string value = challenge != nullptr ? AsciiLowercase(challenge->value) : "";
    if (value.rfind("basic", 0) == 0) return HTTPFetchWire::AuthScheme::Basic;
    if (value.rfind("digest", 0) == 0) return HTTPFetchWire::AuthScheme::Digest;
    return HTTPFetchWire::AuthScheme::Any;
}

}  // namespace fw::HeaderFields
