#include "fw/Text.h"

#include <iconv.h>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <memory>

namespace fw {

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool SameTextIgnoringCaseUnicode(std::string_view a, std::string_view b) {
    return FromUtf8(a).compare(FromUtf8(b), Qt::CaseInsensitive) == 0;
}

bool IsAscii(char c) {
    return (static_cast<unsigned char>(c) & 0x80) == 0;
}

}  // namespace

// Up to the first byte above ASCII both texts hold the same code points at the same places, so a
// difference there decides. A non-ASCII character may fold to an ASCII one (the Kelvin sign to
// "k"), so from the first such byte on the Unicode comparison decides.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (!IsAscii(a[i]) || !IsAscii(b[i]))
            return SameTextIgnoringCaseUnicode(a.substr(i), b.substr(i));
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    // One text is a prefix of the other: what is left of the longer holds at least one more code
    // point.
    return a.size() == b.size();
}

// As SameTextIgnoringCase: in ASCII the bytes decide, from the first other byte on Unicode does.
bool StartsWithTextIgnoringCase(std::string_view text, std::string_view prefix) {
    const size_t common = std::min(text.size(), prefix.size());
    for (size_t i = 0; i < common; ++i) {
        if (!IsAscii(text[i]) || !IsAscii(prefix[i]))
            return FromUtf8(text.substr(i))
                .startsWith(FromUtf8(prefix.substr(i)), Qt::CaseInsensitive);
        if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
    }
    return text.size() >= prefix.size();
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string AsciiLowercase(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = AsciiLower(c);
    return lowered;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

bool Text::IsUTF8() const {
    return encoding.has_value() && TextEncoding::SameEncoding(*encoding, "UTF-8");
}

namespace TextEncoding {

namespace {

// Windows-1252 as browsers read it: 0x80-0x9F hold the typographic characters, and the five
// bytes that the code page leaves undefined (81, 8D, 8F, 90, 9D) stand for the C1 controls of
// the same value, so that every byte decodes. Every other byte is its Latin-1 code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string Normalised(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

bool IsCp1252(const std::string& name) {
    const std::string n = Normalised(name);
    return n == "WINDOWS1252" || n == "CP1252";
}

void AppendUTF8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string DecodeCp1252(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        const bool high = b >= 0x80 && b < 0xA0;
        AppendUTF8(out, high ? kCp1252High[b - 0x80] : b);
    }
    return out;
}

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF, no sequence
// cut short.
bool IsValidUTF8(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        size_t len = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > n) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (size_t k = 2; k < len; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        }
        i += len;
    }
    return true;
}

enum class ByteOrder { Little, Big };

uint16_t CodeUnit(const std::string& bytes, size_t at, ByteOrder order) {
    const auto b0 = static_cast<unsigned char>(bytes[at]);
    const auto b1 = static_cast<unsigned char>(bytes[at + 1]);
    return order == ByteOrder::Little ? static_cast<uint16_t>(b0 | (b1 << 8))
                                      : static_cast<uint16_t>((b0 << 8) | b1);
}

// Well-formed UTF-16 from the given offset: whole code units, surrogates only in pairs, and
// neither noncharacter U+FFFE nor U+FFFF (a byte-order mark read in the wrong order gives
// U+FFFE). When latinRequired is set, at least one code unit must be U+0000-U+00FF: real
// UTF-16 text almost always has a space, digit, line end or Latin letter, each with a zero
// high byte, while 8-bit text has no zero bytes at all, so "café" in Latin-1 is not taken for
// two CJK characters.
bool IsValidUTF16(const std::string& bytes, size_t from, ByteOrder order, bool latinRequired) {
    if ((bytes.size() - from) % 2 != 0) return false;
    bool sawLatin = false;
    for (size_t i = from; i < bytes.size(); i += 2) {
        const uint16_t unit = CodeUnit(bytes, i, order);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 4 > bytes.size()) return false;
            const uint16_t next = CodeUnit(bytes, i + 2, order);
            if (next < 0xDC00 || next > 0xDFFF) return false;
            i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        } else if (unit == 0xFFFE || unit == 0xFFFF) {
            return false;
        } else if (unit <= 0xFF) {
            sawLatin = true;
        }
    }
    return sawLatin || !latinRequired;
}

// UTF-16 of unstated byte order: a leading byte-order mark names the order and is evidence
// enough; without one the text is read big-endian, as iconv reads it.
bool IsValidUTF16WithMark(const std::string& bytes) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) return IsValidUTF16(bytes, 2, ByteOrder::Little, false);
        if (b0 == 0xFE && b1 == 0xFF) return IsValidUTF16(bytes, 2, ByteOrder::Big, false);
    }
    return IsValidUTF16(bytes, 0, ByteOrder::Big, true);
}

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

std::optional<std::string> ConvertWithIconv(const std::string& bytes, const std::string& from,
                                            const std::string& to) {
    iconv_t raw = iconv_open(to.c_str(), from.c_str());
    if (raw == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    const std::unique_ptr<void, IconvCloser> cd(raw);

    std::string out(std::max<size_t>(16, bytes.size() * 4), '\0');
    size_t used = 0;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    bool flushing = false;
    for (;;) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t r = flushing ? iconv(raw, nullptr, nullptr, &outPtr, &outLeft)
                                  : iconv(raw, &in, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (r == static_cast<size_t>(-1)) {
            if (errno != E2BIG) return std::nullopt;
            out.resize(out.size() * 2);
            continue;
        }
        if (flushing) break;
        flushing = true;
    }
    out.resize(used);
    return out;
}

}  // namespace

// Windows-1252 with its five undefined bytes mapped (see kCp1252High): 8-bit text from outside
// is far more often Windows-1252 than ISO-8859-1, and this reading of it accepts every byte, so
// the last resort of a repair to UTF-8 always succeeds.
std::string SystemDefault() {
    return "WINDOWS-1252";
}

bool SameEncoding(const std::string& a, const std::string& b) {
    return Normalised(a) == Normalised(b);
}

bool IsValid(const std::string& bytes, const std::string& encoding) {
    const std::string n = Normalised(encoding);
    if (n == "UTF8") return IsValidUTF8(bytes);
    if (n == "UTF16LE") return IsValidUTF16(bytes, 0, ByteOrder::Little, true);
    if (n == "UTF16BE") return IsValidUTF16(bytes, 0, ByteOrder::Big, true);
    if (n == "UTF16") return IsValidUTF16WithMark(bytes);
    if (IsCp1252(encoding)) return true;
    return ConvertWithIconv(bytes, encoding, "UTF-8").has_value();
}

std::optional<std::string> Convert(const std::string& bytes, const std::string& from,
                                   const std::string& to) {
    if (IsCp1252(from)) {
        std::string utf8 = DecodeCp1252(bytes);
        if (SameEncoding(to, "UTF-8")) return utf8;
        return ConvertWithIconv(utf8, "UTF-8", to);
    }
    if (SameEncoding(from, "UTF-8") && !IsValidUTF8(bytes)) return std::nullopt;
    return ConvertWithIconv(bytes, from, to);
}

}  // namespace TextEncoding

}  // namespace fw
