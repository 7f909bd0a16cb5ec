// The URL texts of HTTP requests: where a request goes, and a form body in URL encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fw/Dictionary.h"

namespace fw::HTTPUrl {

// Where a request really goes: an address without a scheme is plain http; Secure upgrades
// http to TLS (never the other way round); Port applies when the address names no port.
struct Target {
    std::string url;
    bool tls = false;
    std::optional<int64_t> port;
};

Target ResolveTarget(const std::string& url, bool secure, int64_t port);

// Names and values percent-escaped, pairs joined by "&".
std::string FormEncoded(const Dictionary& form);

}  // namespace fw::HTTPUrl
