#include "fw/HTTPUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <new>

#include "fw/HTTPHeaders.h"
#include "fw/Text.h"

namespace fw::HTTPUrl {

using namespace HeaderFields;

namespace {

std::string Escaped(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) throw std::bad_alloc();
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

bool HasScheme(const std::string& url) {
    const size_t end = url.find("://");
    if (end == std::string::npos || end == 0) return false;
    return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return "";
    std::string result(text);
    curl_free(text);
    return result;
}

}  // namespace

std::string FormEncoded(const Dictionary& form) {
    std::string body;
    for (int64_t i = 0; i < form.Count(); ++i) {
        if (!body.empty()) body += '&';
        body += Escaped(form.Key(i).StringValue()) + '=' + Escaped(form.ValueAt(i).StringValue());
    }
    return body;
}

Target ResolveTarget(const std::string& url, bool secure, int64_t port) {
    Target target;
    target.url = HasScheme(url) ? url : "http://" + url;
    CURLU* parts = curl_url();
    if (curl_url_set(parts, CURLUPART_URL, target.url.c_str(), CURLU_NON_SUPPORT_SCHEME) ==
        CURLUE_OK) {
        std::string scheme = AsciiLowercase(UrlPart(parts, CURLUPART_SCHEME));
        if (secure && scheme == "http") {
            curl_url_set(parts, CURLUPART_SCHEME, "https", 0);
            scheme = "https";
        }
        target.tls = scheme == "https";
        const bool namesPort = !UrlPart(parts, CURLUPART_PORT).empty();
        if (!namesPort && port != (target.tls ? 443 : 80)) target.port = port;
        target.url = UrlPart(parts, CURLUPART_URL);
    }
    curl_url_cleanup(parts);
    return target;
}

}  // namespace fw::HTTPUrl
