/*
 * Turns requests and reply frames into bytes and back. Numbers take eight bytes in the machine's
 * own order, and texts follow their length. Encode and Decode must handle the fields in the same
 * order, since nothing in the record names them. FrameReader gathers bytes in whatever pieces they
 * arrive and hands out a frame once its head and payload are complete.
 */
#include "fw/HTTPFetchWire.h"

#include <cstring>

namespace fw::HTTPFetchWire {

namespace {

// A frame's head: its type (one byte) and its payload's length (8 bytes).
constexpr size_t kFrameHead = 9;

class Writer {
public:
    void Number(int64_t value) { bytes_ += Int64Bytes(value); }
    void Text(std::string_view text) {
        Number(static_cast<int64_t>(text.size()));
        bytes_.append(text);
    }
    // A leading 1 or 0 says whether the three credential fields follow.
    void Login(const std::optional<Credentials>& credentials) {
        Number(credentials ? 1 : 0);
        if (!credentials) return;
        Text(credentials->name);
        Text(credentials->password);
        Number(static_cast<int64_t>(credentials->scheme));
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads what Writer wrote. A failure is never cleared, so a caller can read all the fields and
// check Failed once at the end; values read after a failure mean nothing.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Failed() const { return failed_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }

    int64_t Number() {
        // The subtraction cannot wrap, because offset_ never passes the end of bytes_.
        if (bytes_.size() - offset_ < sizeof(int64_t)) {
            failed_ = true;
            return 0;
        }
        const int64_t value = Int64At(bytes_, offset_);
        offset_ += sizeof(int64_t);
        return value;
    }
    std::string Text() {
        const int64_t length = Number();
        // The sign is tested before the cast, which would turn -1 into a huge length.
        if (failed_ || length < 0 || static_cast<uint64_t>(length) > bytes_.size() - offset_) {
            failed_ = true;
            return {};
        }
        std::string text(bytes_.substr(offset_, static_cast<size_t>(length)));
        offset_ += static_cast<size_t>(length);
        return text;
    }
    std::optional<Credentials> Login() {
        // A failed Number also gives 0, so a cut-off record ends here with failed_ set.
        if (Number() == 0) return std::nullopt;
        Credentials credentials;
        credentials.name = Text();
        credentials.password = Text();
        credentials.scheme = static_cast<AuthScheme>(Number());
        return credentials;
    }

private:
    std::string_view bytes_;
    size_t offset_ = 0;
    bool failed_ = false;
};

}  // namespace

std::string Int64Bytes(int64_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    return std::string(bytes, sizeof value);
}

int64_t Int64At(std::string_view payload, size_t offset) {
    int64_t value = 0;
    // The offset is tested first so that the subtraction cannot wrap.
    if (offset > payload.size() || payload.size() - offset < sizeof value) return 0;
    std::memcpy(&value, payload.data() + offset, sizeof value);
    return value;
}

std::string Encode(const Request& request) {
    Writer fields;
    fields.Number(static_cast<int64_t>(request.kind));
    fields.Number(request.post ? 1 : 0);
    fields.Text(request.url);
    fields.Number(request.secure ? 1 : 0);
    fields.Number(request.port);
    fields.Text(request.proxyAddress);
    fields.Number(request.proxyPort);
    fields.Number(request.connectTimeoutMs);
    fields.Number(request.lowSpeedBytes);
    fields.Number(request.lowSpeedSeconds);
    fields.Number(request.maximumBytes);
    fields.Number(request.timeoutMs);
    fields.Number(static_cast<int64_t>(request.headerLines.size()));
    for (const std::string& line : request.headerLines) fields.Text(line);
    fields.Text(request.postContent);
    fields.Text(request.caFile);
    fields.Login(request.credentials);
    fields.Login(request.proxyCredentials);
    const std::string body = fields.Take();
    // The length does not count its own eight bytes: a 100-byte body makes a 108-byte record.
    return Int64Bytes(static_cast<int64_t>(body.size())) + body;
}

std::optional<Request> Decode(std::string_view bytes) {
    Reader fields(bytes);
    Request request;
    request.kind = static_cast<Kind>(fields.Number());
    request.post = fields.Number() != 0;
    request.url = fields.Text();
    request.secure = fields.Number() != 0;
    request.port = fields.Number();
    request.proxyAddress = fields.Text();
    request.proxyPort = fields.Number();
    request.connectTimeoutMs = fields.Number();
    request.lowSpeedBytes = fields.Number();
    request.lowSpeedSeconds = fields.Number();
    request.maximumBytes = fields.Number();
    request.timeoutMs = fields.Number();
    const int64_t lines = fields.Number();
    // The count comes from the record, so a failed read has to end the loop; otherwise a huge
    // count would keep adding empty lines.
    for (int64_t i = 0; i < lines && !fields.Failed(); ++i)
        request.headerLines.push_back(fields.Text());
    request.postContent = fields.Text();
    request.caFile = fields.Text();
    request.credentials = fields.Login();
    request.proxyCredentials = fields.Login();
    // The cast in front accepts any number, so the kind is compared with the known ones here.
    const bool knownKind = request.kind == Kind::Page || request.kind == Kind::File ||
                           request.kind == Kind::ConnectOnly;
    // Leftover bytes are refused too, as they mean that the two sides disagree about the fields.
    if (fields.Failed() || !fields.AtEnd() || !knownKind) return std::nullopt;
    return request;
}

// A Target frame with its one-byte payload takes 10 bytes: 1 for the type, 8 for the length, 1 for
// the payload.
std::string Frame(FrameType type, std::string_view payload) {
    std::string frame(1, static_cast<char>(type));
    frame += Int64Bytes(static_cast<int64_t>(payload.size()));
    frame.append(payload);
    return frame;
}

bool FrameReader::Next(FrameType& type, std::string_view& payload) {
    // Consumed bytes are erased only when they make up at least half of the buffer, so the bytes
    // moved never outnumber those dropped. With 1000 bytes held, 600 consumed are erased, but 400
    // wait. This shift is one reason why an earlier payload view ends with the next call.
    if (start_ > 0 && start_ * 2 >= buffer_.size()) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    if (rest.size() < kFrameHead) return false;
    const int64_t length = Int64At(rest, 1);
    // Part of a frame consumes nothing; the same bytes are looked at again after more have been
    // appended.
    if (length < 0 || static_cast<uint64_t>(length) > rest.size() - kFrameHead) return false;
    type = static_cast<FrameType>(rest[0]);
    payload = rest.substr(kFrameHead, static_cast<size_t>(length));
    start_ += kFrameHead + static_cast<size_t>(length);
    return true;
}

}  // namespace fw::HTTPFetchWire
