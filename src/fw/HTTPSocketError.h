// The error codes of HTTPSocket, which its fetch process reports too.
#pragma once

#include <cstdint>

namespace fw {

// The socket's error codes. A failure that has no code of its own here gets 1000 plus the
// transfer library's code, so that every kind of failure stays distinguishable and none is
// ever taken for the caller's own disconnection (kLostConnection).
namespace HTTPSocketError {
inline constexpr int64_t kOpenDriver = 100;
inline constexpr int64_t kLostConnection = 102;
inline constexpr int64_t kNameResolution = 103;
inline constexpr int64_t kInvalidState = 106;
inline constexpr int64_t kInvalidPort = 107;
inline constexpr int64_t kOutOfMemory = 108;
// The reply is larger than the socket's limit for a page in memory or a download to a file.
inline constexpr int64_t kReplyTooLarge = 109;
inline constexpr int64_t kTransferBase = 1000;
// No connection within the connect time-out, or fewer bytes than the low-speed limit arrived
// over the low-speed time (a silent or crawling server).
inline constexpr int64_t kTimedOut = kTransferBase + 28;
// The reply could not be written to its file.
inline constexpr int64_t kWriteFailed = kTransferBase + 23;
}  // namespace HTTPSocketError

}  // namespace fw
