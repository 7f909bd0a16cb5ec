// Stands in for the framework's text encodings: a text as bytes with an optional encoding in
// which they are to be read, and conversions between encodings (iconv).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Encoding names as iconv knows them ("UTF-8", "UTF-16LE", "UTF-16BE", "UTF-16",
// "WINDOWS-1252", ...); compared without regard to case.
struct Text {
    std::string bytes;
    std::optional<std::string> encoding;  // none: the bytes carry no encoding

    Text() = default;
    explicit Text(std::string b, std::optional<std::string> enc = std::nullopt)
        : bytes(std::move(b)), encoding(std::move(enc)) {}

    static Text UTF8(std::string b) { return Text(std::move(b), std::string("UTF-8")); }
    bool IsUTF8() const;
};

// Whether two UTF-8 texts are equal without regard to case, code point by code point (simple
// case folding, as the framework's ordinary comparison). Plain ASCII is compared in place without
// allocating; only a text holding other characters takes the Unicode road.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
// Whether the text begins with the prefix, compared as SameTextIgnoringCase compares.
bool StartsWithTextIgnoringCase(std::string_view text, std::string_view prefix);

// White space as the C locale's isspace knows it: space, tab, line feed, vertical tab, form feed
// and carriage return.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The text without the given characters at either end; empty when it holds nothing else. Readers
// of formats that define their own blanks pass those.
std::string_view Trim(std::string_view text, std::string_view blanks = kWhiteSpace);

// The text with A-Z made a-z and every other byte kept, whatever the locale: for words that are
// ASCII by definition (header names, URL schemes, domain names).
std::string AsciiLowercase(std::string_view text);

// The parts with the separator between each two.
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

namespace TextEncoding {

// The encoding that stands for "the system's default": it accepts every byte.
std::string SystemDefault();
// True when the two names name the same encoding (case and "-"/"_" ignored).
bool SameEncoding(const std::string& a, const std::string& b);
// True when the bytes are valid data in the encoding (strict: no lone surrogates, no
// truncated sequences, even length for UTF-16). UTF-16 without a byte-order mark must also
// hold at least one character of U+0000-U+00FF, so that 8-bit text is not taken for it.
bool IsValid(const std::string& bytes, const std::string& encoding);
// The bytes converted from one encoding to another; none when the conversion fails.
std::optional<std::string> Convert(const std::string& bytes, const std::string& from,
                                   const std::string& to);

}  // namespace TextEncoding

}  // namespace fw
