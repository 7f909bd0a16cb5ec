/*
 * Converts bytes to and from "%XX" text. Encode and Decode work byte by byte, so neither needs to
 * know the text's encoding.
 */
#include "fw/PercentEncoding.h"

namespace fw::PercentEncoding {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string Encode(const std::string& bytes, const std::string& alsoKeep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The worst case is three characters for each byte.
    encoded.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if (IsUnreserved(c) ||
            (c != '\0' && alsoKeep.find(static_cast<char>(c)) != std::string::npos)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // The high half comes first: byte 0xE9 gives 14 and 9, so "%E9".
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

std::string Decode(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two more characters, so a "%" or "%4" at the end stays as it is.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            bytes += static_cast<char>(high * 16 + low);
            // Skips both digits, so decoded bytes are not decoded again: "%2541" becomes "%41".
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

}  // namespace fw::PercentEncoding
