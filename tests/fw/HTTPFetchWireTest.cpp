/*
 * Checks the byte format that carries a fetch request and its answers, first as one record and
 * then as a stream of frames. A request is encoded and decoded again, and damaged copies of the
 * same record must give no request at all. Five frames are then joined into one stream and fed to
 * a reader in pieces of several sizes, which must give back the same frames in the same order.
 */
#include "fw/HTTPFetchWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fw::HTTPFetchWire;

// Leaves credentials unset while filling proxyCredentials, so one round trip covers both an absent
// and a present optional. The empty middle header line must survive as an entry of its own.
Request EveryFieldSet() {
    Request request;
    request.kind = Kind::File;
    request.post = true;
    request.url = "https://example.org/a?b=c";
    request.secure = true;
    request.port = 8443;
    request.proxyAddress = "proxy.local";
    request.proxyPort = 3128;
    request.connectTimeoutMs = 1234;
    request.lowSpeedBytes = 55;
    request.lowSpeedSeconds = 7;
    request.maximumBytes = 99999;
    request.timeoutMs = 4321;
    request.headerLines = {"X-One: 1", "", "X-Two: two"};
    // The explicit length 13 keeps the zero byte and the text behind it; built from the bare
    // literal, the string would stop after "body".
    request.postContent = std::string("body\0with nul", 13);
    request.caFile = "/tmp/ca.pem";
    request.proxyCredentials = Credentials{"ann", "s3cret", AuthScheme::Digest};
    return request;
}

TEST(HTTPFetchWireTest, ARequestComesBackFieldForField) {
    const Request sent = EveryFieldSet();
    const std::string record = Encode(sent);
    // The prefix counts the bytes after itself, not its own eight. Decode expects the record
    // without that prefix, so it is cut off before each call.
    ASSERT_EQ(Int64At(record, 0), static_cast<int64_t>(record.size() - sizeof(int64_t)));

    const std::optional<Request> got = Decode(std::string_view(record).substr(sizeof(int64_t)));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->kind, sent.kind);
    EXPECT_EQ(got->post, sent.post);
    EXPECT_EQ(got->url, sent.url);
    EXPECT_EQ(got->secure, sent.secure);
    EXPECT_EQ(got->port, sent.port);
    EXPECT_EQ(got->proxyAddress, sent.proxyAddress);
    EXPECT_EQ(got->proxyPort, sent.proxyPort);
    EXPECT_EQ(got->connectTimeoutMs, sent.connectTimeoutMs);
    EXPECT_EQ(got->lowSpeedBytes, sent.lowSpeedBytes);
    EXPECT_EQ(got->lowSpeedSeconds, sent.lowSpeedSeconds);
    EXPECT_EQ(got->maximumBytes, sent.maximumBytes);
    EXPECT_EQ(got->timeoutMs, sent.timeoutMs);
    EXPECT_EQ(got->headerLines, sent.headerLines);
    EXPECT_EQ(got->postContent, sent.postContent);
    EXPECT_EQ(got->caFile, sent.caFile);
    EXPECT_FALSE(got->credentials.has_value());
    ASSERT_TRUE(got->proxyCredentials.has_value());
    EXPECT_EQ(got->proxyCredentials->name, "ann");
    EXPECT_EQ(got->proxyCredentials->password, "s3cret");
    EXPECT_EQ(got->proxyCredentials->scheme, AuthScheme::Digest);
}

TEST(HTTPFetchWireTest, ARecordThatIsNotWholeIsNoRequest) {
    const std::string fields = Encode(EveryFieldSet()).substr(sizeof(int64_t));
    EXPECT_FALSE(Decode(fields.substr(0, fields.size() - 1)).has_value()) << "cut short";
    EXPECT_FALSE(Decode(fields + "x").has_value()) << "bytes left over";
    EXPECT_FALSE(Decode("").has_value()) << "empty";
    std::string unknownKind = fields;
    // The kind is the first eight bytes of the fields, and 7 is no known kind.
    unknownKind.replace(0, sizeof(int64_t), Int64Bytes(7));
    EXPECT_FALSE(Decode(unknownKind).has_value()) << "unknown kind";
    std::string hugeText = fields;  // the url's length claims more than there is
    // Two eight-byte values, kind and post, come before the url's length, which puts it at offset
    // 16.
    hugeText.replace(2 * sizeof(int64_t), sizeof(int64_t), Int64Bytes(int64_t{1} << 40));
    EXPECT_FALSE(Decode(hugeText).has_value()) << "a length past the end";
}

// The bytes of frames arrive in whatever pieces the socket delivers them.
TEST(HTTPFetchWireTest, FramesComeOutWholeHoweverTheBytesArrive) {
    const std::string big(100000, 'b');
    const std::string stream = Frame(FrameType::Target, std::string(1, '\1')) +
                               Frame(FrameType::Header, "HTTP/1.0 200 OK\r\n") +
                               Frame(FrameType::Body, Int64Bytes(-1) + big) +
                               Frame(FrameType::Connected, "") +
                               Frame(FrameType::Done, Int64Bytes(1028));
    // Pieces of one byte split even a frame's own header, while a piece of stream.size() delivers
    // five frames in one Append, so Next has to be called until it returns false. The payload is a
    // view that owns nothing, hence the copy.
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{4096}, stream.size()}) {
        SCOPED_TRACE(piece);
        FrameReader reader;
        std::vector<std::pair<FrameType, std::string>> frames;
        for (size_t at = 0; at < stream.size(); at += piece) {
            reader.Append(std::string_view(stream).substr(at, piece));
            FrameType type{};
            std::string_view payload;
            while (reader.Next(type, payload)) frames.emplace_back(type, std::string(payload));
        }
        ASSERT_EQ(frames.size(), 5u);
        EXPECT_EQ(frames[0].first, FrameType::Target);
        EXPECT_EQ(frames[1].second, "HTTP/1.0 200 OK\r\n");
        EXPECT_EQ(frames[2].second.size(), sizeof(int64_t) + big.size());
        EXPECT_EQ(Int64At(frames[2].second, 0), -1);
        EXPECT_EQ(frames[3].second, "");
        EXPECT_EQ(frames[4].first, FrameType::Done);
        EXPECT_EQ(Int64At(frames[4].second, 0), 1028);
    }
}

}  // namespace
