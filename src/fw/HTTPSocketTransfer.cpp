#include "fw/HTTPSocketTransfer.h"

#include <algorithm>
#include <cstdlib>

#include "fw/HTTPHeaders.h"
#include "fw/PosixFile.h"
#include "fw/Text.h"

namespace fw {

using namespace HeaderFields;

namespace HTTPSocketError {

int64_t CodeFor(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return 0;
        case CURLE_FAILED_INIT:
            return kOpenDriver;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return kNameResolution;
        case CURLE_OUT_OF_MEMORY:
            return kOutOfMemory;
        case CURLE_FILESIZE_EXCEEDED:
            return kReplyTooLarge;
        default:
            return kTransferBase + code;
    }
}

}  // namespace HTTPSocketError

size_t HTTPSocket::Transfer::TakeBody(const char* data, size_t length) {
    if (received + static_cast<int64_t>(length) > maximumBytes) {
        tooLarge = true;
        return 0;  // curl then ends with a write error, which tooLarge names
    }
    if (fd >= 0) {
        // curl then ends with a write error
        if (PosixFile::WriteAll(fd, std::string_view(data, length)) != 0) return 0;
    } else {
        body.append(data, length);
    }
    received += static_cast<int64_t>(length);
    if (!raisesEvents) return length;
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    Queue([&socket = owner, now = received, total = std::max<int64_t>(announced, 0),
           chunk = std::string(data, length)] { socket.OnReceiveProgress(now, total, chunk); });
    return length;
}

size_t HTTPSocket::Transfer::TakeHeader(const char* data, size_t length) {
    const std::string line(Trim(std::string_view(data, length), kHeaderBlanks));
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();
        const size_t space = line.find(' ');
        status = space == std::string::npos ? 0 : std::atoll(line.c_str() + space + 1);
    } else if (line.empty()) {
        Queue([&socket = owner, fields = headers, code = status] {
            socket.httpStatus_ = code;
            socket.OnHeadersReceived(fields, code);
        });
    } else if ((data[0] == ' ' || data[0] == '\t') && !headers.empty()) {
        headers.back().value += " " + line;
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
        const std::string_view field(line);
        headers.push_back({std::string(Trim(field.substr(0, colon), kHeaderBlanks)),
                           std::string(Trim(field.substr(colon + 1), kHeaderBlanks))});
    }
    return length;
}

void HTTPSocket::Transfer::TakeUpload(int64_t total, int64_t sent) {
    if (total <= 0 || sent == lastSent) return;
    lastSent = sent;
    Queue([&socket = owner, sent, left = total - sent] {
        if (socket.OnSendProgress(sent, left)) socket.Disconnect();
    });
}

}  // namespace fw
