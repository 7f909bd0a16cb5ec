#include "fw/HTTPHeaders.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace fw::HeaderFields {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return Lower(text.substr(0, prefix.size())) == prefix;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A line break in a header value would let the text add headers or a request of its own.
void RefuseLineBreaks(const std::string& headerValue) {
    if (headerValue.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("A header value cannot hold line breaks.");
    }
}

const HTTPHeader* FindHeader(const HTTPHeaders& headers, const std::string& name) {
    const std::string wanted = Lower(name);
    for (const HTTPHeader& header : headers) {
        if (Lower(header.name) == wanted) return &header;
    }
    return nullptr;
}

namespace {

// The value of a parameter such as charset= or realm=, unquoted; "" when absent.
std::string ParameterOf(const std::string& fieldValue, const std::string& parameter) {
    const size_t at = Lower(fieldValue).find(parameter + "=");
    if (at == std::string::npos) return "";
    std::string value = fieldValue.substr(at + parameter.size() + 1);
    if (!value.empty() && value.front() == '"') return value.substr(1, value.find('"', 1) - 1);
    return Trim(value.substr(0, value.find_first_of(";, ")));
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
long AuthSchemeOf(const HTTPHeaders& headers, const std::string& challengeField) {
    const HTTPHeader* challenge = FindHeader(headers, challengeField);
    const std::string value = challenge != nullptr ? Lower(challenge->value) : "";
    if (value.rfind("basic", 0) == 0) return CURLAUTH_BASIC;
    if (value.rfind("digest", 0) == 0) return CURLAUTH_DIGEST;
    return CURLAUTH_ANY;
}

}  // namespace fw::HeaderFields
