/*
 * Reads a text file whole and works out its encoding from its first bytes. ReadContentsSmartTVX
 * checks the file, lets ReadEncodingBitsTVX place the stream behind any byte order mark, and reads
 * the rest as the text. The optional steps then run in a fixed order: the caller's encoding, line
 * ends, UTF-8. Failures to read are logged, shown on request and returned as false with an empty
 * text.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "core/UniversalExtension.h"
#include "fw/MessageBox.h"
#include "fw/System.h"
#include "system/FolderItemExtension.h"

namespace FolderItemExtension {

namespace {

struct ByteOrderMark {
    const char* encoding;
    // A view that carries its length, since some marks hold zero bytes, at which a plain C string
    // would end.
    std::string_view bytes;
};

// Checked in this order: the UTF-32LE mark begins with the UTF-16LE one.
constexpr ByteOrderMark kMarks[] = {
    {"UTF-32LE", std::string_view("\xFF\xFE\0\0", 4)},
    {"UTF-32BE", std::string_view("\0\0\xFE\xFF", 4)},
    {"UTF-16LE", "\xFF\xFE"},
    {"UTF-16BE", "\xFE\xFF"},
    {"UTF-8", "\xEF\xBB\xBF"},
};

// How the text's encoding lays out its characters: units of one, two or four bytes.
struct CodeUnits {
    size_t width = 1;
    bool littleEndian = false;
};

CodeUnits CodeUnitsOf(const std::optional<std::string>& encoding) {
    using fw::TextEncoding::SameEncoding;
    if (!encoding) return {};
    if (SameEncoding(*encoding, "UTF-16LE")) return {2, true};
    // Without a stated byte order, big-endian is assumed.
    if (SameEncoding(*encoding, "UTF-16BE") || SameEncoding(*encoding, "UTF-16")) return {2, false};
    if (SameEncoding(*encoding, "UTF-32LE")) return {4, true};
    if (SameEncoding(*encoding, "UTF-32BE") || SameEncoding(*encoding, "UTF-32")) return {4, false};
    return {};
}

// Takes the unit's bytes from most to least significant: 0D 00 in UTF-16LE and 00 0D in UTF-16BE
// both give 0x0D. The caller has to keep the whole unit within the bytes.
uint32_t UnitAt(const std::string& bytes, size_t at, CodeUnits units) {
    uint32_t value = 0;
    for (size_t k = 0; k < units.width; ++k) {
        const size_t index = units.littleEndian ? at + units.width - 1 - k : at + k;
        value = (value << 8) | static_cast<unsigned char>(bytes[index]);
    }
    return value;
}

void AppendUnit(std::string& out, uint32_t value, CodeUnits units) {
    for (size_t k = 0; k < units.width; ++k) {
        const size_t shift = 8 * (units.littleEndian ? k : units.width - 1 - k);
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// Every CR LF, lone CR and lone LF becomes one LF, the platform's line end.
std::string NormalisedLineEnds(const std::string& bytes, CodeUnits units) {
    std::string out;
    out.reserve(bytes.size());
    // Rounded down to whole units: of 5 bytes in UTF-16, 4 are scanned and the last is copied
    // unchanged at the end.
    const size_t whole = bytes.size() / units.width * units.width;
    for (size_t at = 0; at < whole; at += units.width) {
        // Whole units are compared, because a single 0D byte may be part of another character: "č"
        // is 0D 01 in UTF-16LE.
        if (UnitAt(bytes, at, units) != '\r') {
            out.append(bytes, at, units.width);
            continue;
        }
        AppendUnit(out, '\n', units);
        const size_t next = at + units.width;
        // Steps onto the LF, which the loop then passes, so CR LF yields one LF and CR CR LF two.
        if (next < whole && UnitAt(bytes, next, units) == '\n') at = next;
    }
    out.append(bytes, whole, std::string::npos);
    return out;
}

bool IsReadableFile(const fw::FolderItemRef& file) {
    if (!file || !file->Exists() || file->IsFolder()) return false;
    if (fw::BinaryStream::InjectedFault("access") != 0) return false;
    return access(file->Path().c_str(), R_OK) == 0;
}

void ReportReadFailure(bool alert, const std::string& reason) {
    const std::string message = "The chosen file cannot be read.\n\n" + reason;
    fw::System::DebugLog(message);
    if (alert) fw::MsgBox(message);
}

}  // namespace

std::optional<std::string> ReadEncodingBitsTVX(fw::BinaryStream& stream) {
    stream.SetPosition(0);
    const std::string head = stream.Read(4);
    stream.SetPosition(0);
    for (const ByteOrderMark& mark : kMarks) {
        if (head.substr(0, mark.bytes.size()) != mark.bytes) continue;
        stream.SetPosition(static_cast<int64_t>(mark.bytes.size()));
        return mark.encoding;
    }
    // In UTF-16 an ASCII character has a zero byte: "A" is 00 41 big-endian and 41 00
    // little-endian. The position stays at 0, as there is no mark to skip.
    if (!head.empty() && head[0] == '\0') return "UTF-16BE";
    if (head.size() > 1 && head[1] == '\0') return "UTF-16LE";
    // No mark and no guess: every byte belongs to the text, a leading non-ASCII letter too.
    return std::nullopt;
}

fw::Text ReadRemainderTVX(fw::BinaryStream& stream, const std::optional<std::string>& encoding) {
    return fw::Text(stream.ReadRemainder(), encoding);
}

bool ReadContentsSmartTVX(const fw::FolderItemRef& file, fw::Text& text,
                          const std::optional<std::string>& encoding, bool alert,
                          bool normaliseLineEnds, bool ensureUTF8) {
    text = fw::Text();
    if (!IsReadableFile(file)) {
        ReportReadFailure(alert,
                          "ReadContentsSmartTVX() failed as the file was not found or readable.");
        return false;
    }
    try {
        fw::BinaryStream stream = fw::BinaryStream::Open(file->Path());
        const std::optional<std::string> marked = ReadEncodingBitsTVX(stream);
        text = ReadRemainderTVX(stream, marked);
        stream.Close();
    } catch (const fw::IOException&) {
        // Should Close throw, the text has already been filled.
        text = fw::Text();
        ReportReadFailure(alert,
                          "Please ensure you have adequate permissions to access this file.");
        return false;
    }
    // This only relabels the bytes and converts nothing; a mark that was found is already gone
    // from the text.
    if (encoding && !(text.encoding && fw::TextEncoding::SameEncoding(*text.encoding, *encoding)))
        text.encoding = encoding;
    // Comes after the encoding is settled, since the unit width follows from it.
    if (normaliseLineEnds) text.bytes = NormalisedLineEnds(text.bytes, CodeUnitsOf(text.encoding));
    if (ensureUTF8) text = fw::Text::UTF8(UniversalExtension::EnsureUTF8EncodingTVX(text));
    return true;
}

}  // namespace FolderItemExtension
