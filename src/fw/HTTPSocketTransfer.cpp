/*
 * Runs one HTTP request in a child process and turns the frames it sends back into events for the
 * owning socket. Start spawns the process on one end of a socket pair and sends it the request
 * record; Pump reads the other end and hands each frame to Take, which updates the transfer's
 * state and queues callbacks. No callback runs here: they wait in pending. End fixes the outcome
 * once, and Stop kills and reaps the process after Unwatch has taken the channel off the event
 * loop.
 */
#include "fw/HTTPSocketTransfer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "fw/HTTPHeaders.h"
#include "fw/PosixFile.h"
#include "fw/Text.h"

extern char** environ;

namespace fw {

using namespace HeaderFields;
using namespace HTTPSocketError;
using HTTPFetchWire::FrameType;

namespace {

// A descriptor of 3 or more: the process's standard descriptors are made from it, and one of
// them taken for itself would be closed by them.
int AboveStandard(int fd) {
    if (fd > STDERR_FILENO) return fd;
    // The original is closed whether or not the duplicate succeeds, so the caller owns only the
    // returned descriptor, or nothing when it is -1.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// A send may take only part of the bytes, so the rest is offered again until none is left.
// MSG_NOSIGNAL makes a peer that has already exited show up as false instead of a SIGPIPE that
// would end the program.
bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

HTTPSocket::Transfer::~Transfer() {
    // The notifier must be off before Stop closes the channel, or the event loop would watch a
    // closed descriptor number that may soon belong to something else.
    Unwatch();
    Stop();
    if (fd >= 0) ::close(fd);
}

// A notifier may be the one whose signal is running, so it is only ever deleted later.
void HTTPSocket::Transfer::Unwatch() {
    QSocketNotifier* watching = std::exchange(notifier, nullptr);
    if (watching == nullptr) return;
    watching->setEnabled(false);
    watching->disconnect();
    watching->deleteLater();
}

bool HTTPSocket::Transfer::Start(const std::string& program, const std::string& record) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    channel = AboveStandard(pair[0]);
    // Needed only until the spawn. It is closed on each path, because a copy left open here would
    // keep recv on the channel from reporting the end when the process dies.
    const int theirs = AboveStandard(pair[1]);
    if (channel < 0 || theirs < 0) {
        if (theirs >= 0) ::close(theirs);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lack the close-on-exec flag of the originals, so of this pair the
    // new program keeps just its standard input and output.
    posix_spawn_file_actions_adddup2(&actions, theirs, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, theirs, STDOUT_FILENO);
    // The process starts with no signal blocked and the default handling of each, whichever
    // thread asks for the transfer.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int spawned =
        ::posix_spawn(&process, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(theirs);
    if (spawned != 0) {
        // Keeps Stop from signalling or waiting for a process that was never started.
        process = -1;
        return false;
    }
    return SendAll(channel, record);
}

void HTTPSocket::Transfer::Pump(bool wait) {
    char buffer[64 * 1024];
    // From the event loop, a fast transfer gives way to the loop after a quarter megabyte; the
    // channel's notifier brings the rest on the next turn.
    constexpr int kReadsPerTurn = 4;
    // With wait set the bound does not apply and recv blocks; otherwise four reads of 64 KiB make
    // up the quarter megabyte.
    for (int reads = 0; !done && channel >= 0 && (wait || reads < kReadsPerTurn); ++reads) {
        const ssize_t n = ::recv(channel, buffer, sizeof buffer, wait ? 0 : MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            // The process ended without saying how the transfer went.
            End(kOpenDriver);
            return;
        }
        reader.Append(std::string_view(buffer, static_cast<size_t>(n)));
        FrameType type{};
        std::string_view payload;
        while (!done && reader.Next(type, payload)) Take(type, payload);
    }
}

void HTTPSocket::Transfer::End(int64_t code) {
    if (done) return;
    done = true;
    failure = code;
}

void HTTPSocket::Transfer::Stop() {
    if (channel >= 0) ::close(channel);
    channel = -1;
    // A negative or zero id must not reach kill, where it would address a group of processes
    // instead of one.
    if (process <= 0) return;
    ::kill(process, SIGKILL);
    // Reaps the killed process so that no zombie remains; a wait interrupted by a signal is
    // repeated.
    while (::waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
    process = -1;
}

void HTTPSocket::Transfer::Take(FrameType type, std::string_view payload) {
    switch (type) {
        case FrameType::Target:
            tls = !payload.empty() && payload[0] != '\0';
            break;
        case FrameType::Connected:
            TakeConnected();
            break;
        case FrameType::Header:
            TakeHeader(payload);
            break;
        case FrameType::Body:
            // A body frame starts with the announced total as eight bytes and the data follows; a
            // shorter frame is ignored.
            if (payload.size() < sizeof(int64_t)) break;
            if (!TakeBody(payload.substr(sizeof(int64_t)), HTTPFetchWire::Int64At(payload, 0)))
                return;
            break;
        case FrameType::Upload:
            TakeUpload(HTTPFetchWire::Int64At(payload, 0),
                       HTTPFetchWire::Int64At(payload, sizeof(int64_t)));
            break;
        case FrameType::Done:
            End(HTTPFetchWire::Int64At(payload, 0));
            break;
    }
}

// False when the transfer ends here: the body passes its limit, or its file cannot take it.
bool HTTPSocket::Transfer::TakeBody(std::string_view data, int64_t announced) {
    // Tested before anything is stored: with a limit of 100 and 90 received, a chunk of 10 still
    // fits, while one of 11 ends the transfer and none of it is kept.
    if (received + static_cast<int64_t>(data.size()) > maximumBytes) {
        End(kReplyTooLarge);
        return false;
    }
    if (fd >= 0) {
        if (PosixFile::WriteAll(fd, data) != 0) {
            End(kWriteFailed);
            return false;
        }
    } else {
        body.append(data);
    }
    received += static_cast<int64_t>(data.size());
    if (!raisesEvents) return true;
    // The event runs later, so it carries its own copy of the chunk and the count as of now. An
    // unknown, negative total is passed on as 0.
    Queue([&socket = owner, now = received, total = std::max<int64_t>(announced, 0),
           chunk = std::string(data)] { socket.OnReceiveProgress(now, total, chunk); });
    return true;
}

void HTTPSocket::Transfer::TakeHeader(std::string_view data) {
    const std::string line(Trim(data, kHeaderBlanks));
    // A status line opens a new header block, so fields of an earlier one, such as an interim
    // reply, are dropped. "HTTP/1.1 404 Not Found" gives status 404.
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();
        const size_t space = line.find(' ');
        status = space == std::string::npos ? 0 : std::atoll(line.c_str() + space + 1);
    } else if (line.empty()) {
        // The blank line closes the block. Fields and status are copied, since a later block may
        // replace them before the event runs.
        Queue([&socket = owner, fields = headers, code = status] {
            socket.httpStatus_ = code;
            socket.OnHeadersReceived(fields, code);
        });
    } else if (!data.empty() && (data[0] == ' ' || data[0] == '\t') && !headers.empty()) {
        // A line that began with a blank continues the previous field's value; the raw data is
        // tested because the trimmed line has lost that blank.
        headers.back().value += " " + line;
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
        const std::string_view field(line);
        headers.push_back({std::string(Trim(field.substr(0, colon), kHeaderBlanks)),
                           std::string(Trim(field.substr(colon + 1), kHeaderBlanks))});
    }
}

void HTTPSocket::Transfer::TakeUpload(int64_t total, int64_t sent) {
    // Repeated reports of the same count raise no event; lastSent starts at -1, so a first report
    // of 0 bytes sent still does.
    if (total <= 0 || sent == lastSent) return;
    lastSent = sent;
    Queue([&socket = owner, sent, left = total - sent] {
        if (socket.OnSendProgress(sent, left)) socket.Disconnect();
    });
}

}  // namespace fw
