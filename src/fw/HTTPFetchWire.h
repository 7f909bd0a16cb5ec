// What HTTPSocket and its fetch process (orvanel-fetch) say to each other over the socket pair
// that is the process's standard input and output. The socket sends one request record; the
// process answers with frames as the transfer runs, and ends with a Done frame. Both ends are
// this program, built together, so the records carry no version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::HTTPFetchWire {

enum class Kind : int64_t { Page = 0, File = 1, ConnectOnly = 2 };
// The scheme of a challenge that credentials answer; Any lets the transfer choose.
enum class AuthScheme : int64_t { Any = 0, Basic = 1, Digest = 2 };

struct Credentials {
    std::string name;
    std::string password;
    AuthScheme scheme = AuthScheme::Any;
};

struct Request {
    Kind kind = Kind::Page;
    bool post = false;
    // As the caller gave it: the fetch process resolves scheme and port.
    std::string url;
    bool secure = false;
    int64_t port = 80;
    std::string proxyAddress;
    int64_t proxyPort = 0;
    int64_t connectTimeoutMs = 0;
    int64_t lowSpeedBytes = 0;
    int64_t lowSpeedSeconds = 0;
    // A reply announcing more than this ends before its body (the socket counts what arrives).
    int64_t maximumBytes = INT64_MAX;
    // The whole transfer's limit; 0 means none.
    int64_t timeoutMs = 0;
    // Complete "Name: value" lines.
    std::vector<std::string> headerLines;
    std::string postContent;
    std::string caFile;
    std::optional<Credentials> credentials;
    std::optional<Credentials> proxyCredentials;
};

// The request as one record: its length (8 bytes) and its fields.
std::string Encode(const Request& request);
// The fields of a record without its length; nothing when they do not make a request.
std::optional<Request> Decode(std::string_view fields);

enum class FrameType : char {
    Target = 'T',     // one byte: 1 when the transfer speaks TLS
    Connected = 'C',  // the connection is up and the request about to go out
    Header = 'H',     // one header line of the reply, as received
    Body = 'B',       // the announced length (8 bytes, -1 when none) and a piece of the body
    Upload = 'U',     // bytes to send in all and bytes sent so far (8 bytes each)
    Done = 'D',       // the socket's error code for the outcome (8 bytes), 0 for success
};

std::string Frame(FrameType type, std::string_view payload);
std::string Int64Bytes(int64_t value);
// The number at the offset of the payload; 0 when the payload is too short.
int64_t Int64At(std::string_view payload, size_t offset);

// Cuts the bytes that arrive into frames.
class FrameReader {
public:
    void Append(std::string_view bytes) { buffer_.append(bytes); }
    // The next complete frame, when one has arrived; its payload stays valid until the next call.
    bool Next(FrameType& type, std::string_view& payload);

private:
    std::string buffer_;
    size_t start_ = 0;
};

}  // namespace fw::HTTPFetchWire
