// Reading text files: byte-order marks and their guesses, a given encoding, line ends, the
// UTF-8 repair, and what an unreadable file reports.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fw/BinaryStream.h"
#include "fw/MessageBox.h"
#include "fw/System.h"
#include "support/TestEnv.h"
#include "system/FolderItemExtension.h"

namespace fs = std::filesystem;
namespace fie = FolderItemExtension;

namespace {

fw::FolderItemRef Item(const fs::path& path) {
    return fw::FolderItem::Make(path);
}

// Takes integers so that values above 0x7F and zeros can be listed directly. The string keeps
// embedded zeros, where building it from a plain literal would stop at the first.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

class TextReadingTest : public testing::Test {
protected:
    // The fault hook is static and would otherwise go on failing calls in whichever test runs
    // next.
    void TearDown() override { fw::BinaryStream::SetFaultHookForTesting(nullptr); }
    // Each call rewrites the same text.txt, so an item from an earlier call sees the newer
    // content. Read one file before making the next.
    fw::FolderItemRef FileWith(const std::string& bytes) {
        const fs::path file = dir_.Path() / "text.txt";
        testsupport::WriteFile(file, bytes);
        return Item(file);
    }

    testsupport::TempDir dir_;
};

TEST_F(TextReadingTest, MarksAndGuessesLabelTheText) {
    // For each file, bytes is the text after the mark is removed but before conversion, and utf8
    // is the same text once converted.
    struct Case {
        const char* label;
        std::string file;
        std::optional<std::string> encoding;
        std::string bytes;
        std::string utf8;
    };
    // FF FE also begins the UTF-32LE mark, so FF FE 00 00 must be recognized first; with only
    // three bytes the file stays UTF-16LE and its odd last byte converts to nothing. The guesses
    // go by where the zero bytes stand and skip no bytes. 93 41 94 is not valid UTF-8 despite its
    // mark, so conversion reads it as Windows-1252 curly quotes around A.
    const std::vector<Case> cases = {
        {"UTF-8 mark", Bytes({0xEF, 0xBB, 0xBF, 0x41, 0x42}), "UTF-8", "AB", "AB"},
        {"UTF-8 mark over Windows-1252 text", Bytes({0xEF, 0xBB, 0xBF, 0x93, 0x41, 0x94}), "UTF-8",
         Bytes({0x93, 0x41, 0x94}),
         "\xE2\x80\x9C"
         "A\xE2\x80\x9D"},
        {"UTF-16LE mark", Bytes({0xFF, 0xFE, 0x41, 0, 0x42, 0}), "UTF-16LE",
         Bytes({0x41, 0, 0x42, 0}), "AB"},
        {"UTF-16BE mark", Bytes({0xFE, 0xFF, 0, 0x41}), "UTF-16BE", Bytes({0, 0x41}), "A"},
        {"UTF-16BE guess", Bytes({0, 0x41, 0, 0x42}), "UTF-16BE", Bytes({0, 0x41, 0, 0x42}), "AB"},
        {"UTF-16LE guess", Bytes({0x41, 0, 0x42, 0}), "UTF-16LE", Bytes({0x41, 0, 0x42, 0}), "AB"},
        {"UTF-32LE mark", Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}), "UTF-32LE",
         Bytes({0x41, 0, 0, 0}), "A"},
        {"UTF-32BE mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41}), "UTF-32BE",
         Bytes({0, 0, 0, 0x41}), "A"},
        {"too short for UTF-32LE", Bytes({0xFF, 0xFE, 0}), "UTF-16LE", Bytes({0}), ""},
        {"leading accent kept", Bytes({0xC3, 0xA9, 0x74, 0xC3, 0xA9}), std::nullopt,
         Bytes({0xC3, 0xA9, 0x74, 0xC3, 0xA9}), "\xC3\xA9t\xC3\xA9"},
        {"empty", "", std::nullopt, "", ""},
        {"one byte", "A", std::nullopt, "A", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fw::FolderItemRef file = FileWith(c.file);
        // Starts with old content and an encoding, so the cases expecting no encoding prove that
        // both are replaced.
        fw::Text text(std::string("stale"), std::string("UTF-8"));
        // The three flags are, in order, show an alert, convert line ends, and convert to UTF-8.
        ASSERT_TRUE(fie::ReadContentsSmartTVX(file, text, std::nullopt, false, false, false));
        EXPECT_EQ(text.bytes, c.bytes);
        EXPECT_EQ(text.encoding, c.encoding);

        ASSERT_TRUE(fie::ReadContentsSmartTVX(file, text, std::nullopt, false, false, true));
        EXPECT_EQ(text.bytes, c.utf8);
        EXPECT_TRUE(text.IsUTF8());
    }
}

TEST_F(TextReadingTest, GivenEncodingWinsOverTheMarkWhoseBytesAreStillSkipped) {
    fw::Text text;
    // The mark says little-endian, but the caller's big-endian label is kept. The mark's two bytes
    // are still dropped, leaving 41 00.
    ASSERT_TRUE(fie::ReadContentsSmartTVX(FileWith(Bytes({0xFF, 0xFE, 0x41, 0})), text,
                                          std::string("UTF-16BE"), false, false, false));
    EXPECT_EQ(text.bytes, Bytes({0x41, 0}));
    EXPECT_EQ(text.encoding, "UTF-16BE");

    ASSERT_TRUE(fie::ReadContentsSmartTVX(FileWith("caf\xE9"), text, std::string("WINDOWS-1252"),
                                          false, false, true));
    EXPECT_EQ(text.bytes, "caf\xC3\xA9");
}

TEST_F(TextReadingTest, EveryLineEndBecomesTheLinuxOne) {
    fw::Text text;
    // A \r\n pair counts as one line end and a lone \r as another, so the \n, \r and \r\n after c
    // become three.
    ASSERT_TRUE(fie::ReadContentsSmartTVX(FileWith("a\r\nb\rc\n\r\r\n"), text, std::nullopt, false,
                                          true, false));
    EXPECT_EQ(text.bytes, "a\nb\nc\n\n\n");

    // In a two-byte encoding the line ends are characters, not bytes.
    const std::string utf16 =
        Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0, 0x0D, 0x26});
    ASSERT_TRUE(fie::ReadContentsSmartTVX(FileWith(utf16), text, std::nullopt, false, true, false));
    // The last character, U+260D, is stored as 0D 26. Replacing line ends byte by byte would take
    // its 0D for a carriage return and damage it.
    EXPECT_EQ(text.bytes, Bytes({'a', 0, '\n', 0, 'b', 0, '\n', 0, 0x0D, 0x26}));
    ASSERT_TRUE(fie::ReadContentsSmartTVX(FileWith(utf16), text, std::nullopt, false, true, true));
    EXPECT_EQ(text.bytes, "a\nb\n\xE2\x98\x8D");
}

TEST_F(TextReadingTest, MarkRecognitionLeavesTheStreamAtTheText) {
    const struct {
        std::string bytes;
        int64_t position;
    } cases[] = {{Bytes({0xEF, 0xBB, 0xBF, 'x'}), 3}, {Bytes({0xFF, 0xFE, 0, 0}), 4}, {"xyz", 0}};
    for (const auto& c : cases) {
        const fw::FolderItemRef file = FileWith(c.bytes);
        fw::BinaryStream stream = fw::BinaryStream::Open(file->Path());
        // Moved off the start on purpose: recognition must look at the beginning of the file
        // wherever the stream stood, and with no mark it must return to 0.
        stream.SetPosition(2);
        fie::ReadEncodingBitsTVX(stream);
        EXPECT_EQ(stream.Position(), c.position);
        // Has to follow the recognition, because the remainder is read from the position that call
        // leaves.
        EXPECT_EQ(fie::ReadRemainderTVX(stream, std::string("UTF-8")).bytes,
                  c.bytes.substr(static_cast<size_t>(c.position)));
    }
}

const std::string kNotFound =
    "The chosen file cannot be read.\n\n"
    "ReadContentsSmartTVX() failed as the file was not found or readable.";
const std::string kReadError =
    "The chosen file cannot be read.\n\n"
    "Please ensure you have adequate permissions to access this file.";

TEST_F(TextReadingTest, FailureIsAlwaysLoggedAndShownOnlyWithAlert) {
    testsupport::WriteFile(dir_.Path() / "present.txt", "content");
    struct Case {
        const char* label;
        fw::FolderItemRef file;
        // Name of the stream call made to fail. The empty string matches no call, so those cases
        // fail because of the file itself.
        const char* failingCall;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no file", nullptr, "", kNotFound},
        {"missing file", Item(dir_.Path() / "missing.txt"), "", kNotFound},
        {"a folder", Item(dir_.Path()), "", kNotFound},
        {"not readable", Item(dir_.Path() / "present.txt"), "access", kNotFound},
        {"open fails", Item(dir_.Path() / "present.txt"), "open", kReadError},
        {"read fails", Item(dir_.Path() / "present.txt"), "read", kReadError},
    };
    for (const Case& c : cases) {
        for (const bool alert : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (alert ? " alert" : " quiet"));
            const std::string failing = c.failingCall;
            // A nonzero errno makes the named call fail, and 0 lets it through. A refused access
            // check is reported as not found, while a failing open or read gives the permissions
            // message.
            fw::BinaryStream::SetFaultHookForTesting(
                [failing](std::string_view call) { return call == failing ? EACCES : 0; });
            // Both captures are created anew in each pass, so exactly one log line, and one box or
            // none, can be expected.
            fw::System::LogCapture log;
            fw::MsgBoxCapture boxes;
            fw::Text text(std::string("stale"));
            EXPECT_FALSE(fie::ReadContentsSmartTVX(c.file, text, std::nullopt, alert, true, true));
            // A failed read empties the text, so a caller that ignores the result does not go on
            // with the old content.
            EXPECT_EQ(text.bytes, "");
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.message});
            EXPECT_EQ(boxes.Messages(),
                      alert ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        }
    }
}

}  // namespace
