/*
 * Builds the body of a form POST from a dictionary, escaping each name and value byte by byte
 * before joining them.
 */
#include "fw/HTTPUrl.h"

namespace fw::HTTPUrl {

namespace {

std::string Escaped(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // The shifts and masks below need an unsigned value, as a negative char would index
        // outside kHex. A UTF-8 "é" (C3 A9) becomes "%C3%A9", and a space "%20".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

}  // namespace

std::string FormEncoded(const Dictionary& form) {
    std::string body;
    for (int64_t i = 0; i < form.Count(); ++i) {
        // Each pair adds at least its "=", so the body is empty only before the first pair, even
        // when names and values are empty.
        if (!body.empty()) body += '&';
        body += Escaped(form.Key(i).StringValue()) + '=' + Escaped(form.ValueAt(i).StringValue());
    }
    return body;
}

}  // namespace fw::HTTPUrl
