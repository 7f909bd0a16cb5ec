// The HTTP(S) client socket against real servers on 127.0.0.1: a scripted HTTP server (also
// used as a forward proxy) and, for TLS, openssl's own test server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

#include "core/CorePreferences.h"
#include "fw/Dictionary.h"
#include "fw/FolderItem.h"
#include "platform/prefs/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/LocalTlsServer.h"
#include "support/PrefsTest.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"
#include "system/HTTPSocketTVX.h"

namespace {

using namespace std::chrono_literals;
using testsupport::HttpReply;
using testsupport::LocalHttpServer;
using testsupport::Reply;
namespace Code = fw::HTTPSocketError;

using testsupport::WaitUntil;

// Drives the HTTP socket through its public calls and judges it by the events it raises, the error
// code it keeps and the requests that the local servers recorded. A test sets up its replies and
// settings first, starts a request, then runs the event loop through WaitUntil until a Recorder
// has counted a final event. Only after that are content, status and server records compared. The
// synchronous calls take a time-out and return their result directly, with no events. The last
// group repeats the approach over TLS, where trust in the server's certificate is given per
// socket.
std::string HeaderValue(const fw::HTTPHeaders& headers, const std::string& name) {
    for (const auto& header : headers) {
        if (header.name == name) return header.value;
    }
    return "";
}

// A port on 127.0.0.1 where nothing listens.
uint16_t RefusingPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so the system picks a free one when the socket is bound.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // getsockname has filled in the chosen port in network byte order. The socket never listened
    // and is closed by now, so a connection to this port is refused unless another program takes
    // it in the meantime.
    return ntohs(address.sin_port);
}

// Records every event that the socket raises to its owner, in order.
struct Recorder {
    // The handlers capture this object, so it must live as long as the socket can raise events. A
    // second Recorder on the same socket replaces these handlers, and the first then hears nothing
    // more.
    explicit Recorder(HTTPSocketTVX& socket) {
        socket.Connected = [this] { Note("Connected"); };
        socket.HeadersReceived = [this](const fw::HTTPHeaders&, int64_t status) {
            Note("HeadersReceived");
            headersStatus = status;
        };
        // The two counters hold the latest call's values, while the data is joined up over all
        // calls to be compared with the whole body.
        socket.ReceiveProgress = [this](int64_t now, int64_t total, const std::string& data) {
            Note("ReceiveProgress");
            received = now;
            announced = total;
            receivedData += data;
        };
        socket.SendProgress = [this](int64_t sent, int64_t left) {
            Note("SendProgress");
            lastSent = {sent, left};
            // The answer goes back to the socket, and true asks it to stop the request.
            return stopOnSendProgress;
        };
        socket.PageReceived = [this](const std::string& u, int64_t s, const fw::HTTPHeaders& h,
                                     const std::string& c) {
            Final("PageReceived", u, s, h);
            content = c;
        };
        socket.DownloadComplete = [this](const std::string& u, int64_t s, const fw::HTTPHeaders& h,
                                         const fw::FolderItemRef& f) {
            Final("DownloadComplete", u, s, h);
            file = f;
        };
        // An error brings no address, status or headers, so it bypasses Final and has to count
        // itself in finals.
        socket.Error = [this](int64_t code) {
            Note("Error");
            ++finals;
            error = code;
        };
        socket.AuthenticationRequired = [this](const fw::HTTPHeaders& h, std::string& name,
                                               std::string& password) {
            Note("AuthenticationRequired");
            challenge = HeaderValue(h, "WWW-Authenticate");
            // The name and password are handed back through the references, and returning true
            // tells the socket to use them.
            name = "ann";
            password = "secret";
            return true;
        };
    }

    void Note(const std::string& event) {
        // A body may arrive in any number of pieces. Three ReceiveProgress calls in a row give one
        // entry in events but a count of 3, so tests can compare the order exactly without
        // depending on the piece size.
        if (events.empty() || events.back() != event) events.push_back(event);
        ++counts[event];
    }
    void Final(const std::string& event, const std::string& u, int64_t s,
               const fw::HTTPHeaders& h) {
        Note(event);
        ++finals;
        url = u;
        status = s;
        headers = h;
    }
    // True once a page, a download or an error has been reported. It stays true, so a test that
    // sends again with the same Recorder must reset finals or wait for a higher number.
    bool Ended() const { return finals > 0; }

    std::vector<std::string> events;  // repeats of one event in a row are kept once
    std::map<std::string, int> counts;
    int finals = 0;
    std::string url;
    int64_t status = 0;
    int64_t headersStatus = 0;
    fw::HTTPHeaders headers;
    std::string content;
    fw::FolderItemRef file;
    int64_t error = 0;
    int64_t received = 0;
    // -1 means that no progress was reported, which a real length of 0 could not show.
    int64_t announced = -1;
    std::string receivedData;
    std::pair<int64_t, int64_t> lastSent{-1, -1};
    bool stopOnSendProgress = false;
    std::string challenge;
};

class HTTPSocketTest : public testsupport::PrefsTest {
protected:
    // The settings as the advanced settings pane stores them (the port as its field's text).
    static void SetProxyPrefs(bool enabled, const std::string& address, const std::string& port) {
        CorePreferences::SetPrefsValue("ProxyEnabled", enabled, false);
        CorePreferences::SetPrefsValue("ProxyAddress", address);
        CorePreferences::SetPrefsValue("ProxyPort", port);
    }

    // The test framework builds a new fixture for each test, so request and connection counts
    // start from zero.
    LocalHttpServer server_;
};

TEST_F(HTTPSocketTest, PageArrivesAfterTheCallWithOneFinalEventOverHttp10) {
    server_.SetReply("/page",
                     Reply(200, "hello page",
                           {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Marker", "m1"}}));
    HTTPSocketTVX socket;
    Recorder record(socket);
    socket.SetRequestHeader("X-Client", "orvanel");

    socket.Get(server_.Url("/page"));
    // IsConnected is true as soon as the request is under way, before the Connected event is
    // raised. No event may come from inside Get itself, so owners can finish their own setup after
    // the call.
    EXPECT_TRUE(socket.IsConnected());
    EXPECT_TRUE(record.events.empty());
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.events, (std::vector<std::string>{"Connected", "HeadersReceived",
                                                       "ReceiveProgress", "PageReceived"}));
    EXPECT_EQ(record.finals, 1);
    EXPECT_EQ(record.url, server_.Url("/page"));
    EXPECT_EQ(record.status, 200);
    EXPECT_EQ(record.headersStatus, 200);
    EXPECT_EQ(record.content, "hello page");
    EXPECT_EQ(HeaderValue(record.headers, "X-Marker"), "m1");
    // The announced total is the body's length: "hello page" has 10 bytes.
    EXPECT_EQ(record.announced, 10);
    EXPECT_FALSE(socket.IsConnected());
    // The status stays readable on the socket after the request has ended.
    EXPECT_EQ(socket.HTTPStatusCode(), 200);
    EXPECT_EQ(socket.LastErrorCode(), 0);

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /page HTTP/1.0");
    EXPECT_EQ(requests[0].Header("X-Client"), "orvanel");
}

// Any status that the server sends counts as a successful transfer. Owners must check it
// themselves, because Error is raised only when no usable reply came.
TEST_F(HTTPSocketTest, OtherStatusesArriveAsPagesAndRedirectsAreNotFollowed) {
    struct Case {
        int status;
        testsupport::HttpFields headers;
    };
    const std::vector<Case> cases = {
        {404, {}},
        {302, {{"Location", server_.Url("/moved-here")}}},
        {500, {}},
        {401, {{"WWW-Authenticate", "Basic realm=\"plain\""}}},  // no credentials over plain HTTP
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = "/status" + std::to_string(c.status);
        server_.SetReply(path, Reply(c.status, "body " + std::to_string(c.status), c.headers));
        // The server keeps its records from case to case, so each case compares with the count
        // before it.
        const size_t before = server_.Requests().size();
        HTTPSocketTVX socket;
        Recorder record(socket);

        socket.Get(server_.Url(path));
        ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

        EXPECT_EQ(record.events.back(), "PageReceived");
        EXPECT_EQ(record.finals, 1);
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(socket.HTTPStatusCode(), c.status);
        EXPECT_EQ(record.content, "body " + std::to_string(c.status));
        // The Recorder would hand over a name and password if asked. A count of 0 shows that over
        // plain HTTP the 401 did not even raise the question.
        EXPECT_EQ(record.counts["AuthenticationRequired"], 0);
        const auto requests = server_.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_FALSE(requests.back().HasHeader("Authorization"));
    }
    EXPECT_EQ(server_.Requests().size(), cases.size());  // "/moved-here" was never asked for
}

TEST_F(HTTPSocketTest, DownloadWritesTheWholeBodyIntoTheFile) {
    std::string body;
    // The bytes run from 0 to 250 and start again. 251 shares no factor with the usual block
    // sizes: 4096 leaves a remainder of 80, so a lost, repeated or swapped block changes the
    // content. The zero bytes would expose any handling as C text.
    for (int i = 0; i < 300000; ++i) body.push_back(static_cast<char>(i % 251));
    server_.SetReply("/file.bin", Reply(200, body));
    testsupport::TempDir dir;
    const auto target = fw::FolderItem::Make(dir.Path() / "download.bin");
    HTTPSocketTVX socket;
    Recorder record(socket);

    socket.Get(server_.Url("/file.bin"), target);
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.events.back(), "DownloadComplete");
    EXPECT_EQ(record.finals, 1);
    EXPECT_EQ(record.status, 200);
    ASSERT_TRUE(record.file);
    EXPECT_EQ(record.file->NativePath(), target->NativePath());
    EXPECT_EQ(testsupport::ReadFile(target->Path()), body);
    EXPECT_EQ(record.received, static_cast<int64_t>(body.size()));
    EXPECT_EQ(record.announced, static_cast<int64_t>(body.size()));
    // ReceiveProgress carries the data even when the body goes to a file.
    EXPECT_EQ(record.receivedData, body);
}

TEST_F(HTTPSocketTest, DownloadIntoAFolderThatIsNotThereEndsInAnError) {
    server_.SetReply("/file.bin", Reply(200, "data"));
    testsupport::TempDir dir;
    HTTPSocketTVX socket;
    Recorder record(socket);

    socket.Get(server_.Url("/file.bin"), fw::FolderItem::Make(dir.Path() / "missing" / "f.bin"));
    // The bad target is reported from the event loop like any other failure, not from inside the
    // call.
    EXPECT_TRUE(record.events.empty());
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.events, std::vector<std::string>{"Error"});
    EXPECT_EQ(record.error, Code::kTransferBase + 23);
    EXPECT_EQ(socket.LastErrorCode(), record.error);
    // The target is found unusable before the server is contacted, so no connection is made.
    EXPECT_EQ(server_.ConnectionCount(), 0);
}

TEST_F(HTTPSocketTest, PostSendsTheFormDataOrRawContent) {
    server_.SetReply("/report", Reply(200, "ticket 42"));
    HTTPSocketTVX socket;
    Recorder record(socket);
    auto form = fw::Dictionary::Make();
    // The umlaut's two UTF-8 bytes become %C3%BC, the spaces %20 and the ampersand %26. Were the
    // ampersand left alone, it would end the field and start another.
    form->SetValue("name", "J\xC3\xBCrgen & Co");
    form->SetValue("text", "a=b c");
    socket.SetFormData(form);

    socket.Post(server_.Url("/report"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.content, "ticket 42");
    const std::string expected = "name=J%C3%BCrgen%20%26%20Co&text=a%3Db%20c";
    // The last progress call must report the encoded form completely sent: 42 bytes gone, 0 left.
    EXPECT_EQ(record.lastSent, std::make_pair(static_cast<int64_t>(expected.size()), int64_t{0}));
    auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "POST /report HTTP/1.0");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, expected);

    // Raw content takes the place of the form data set earlier on the same socket, and its content
    // type replaces the form's.
    socket.SetPostContent("{\"a\":1}", "application/json");
    // Without this reset Ended would still be true from the first request, and the wait would
    // return at once.
    record.finals = 0;
    socket.Post(server_.Url("/report"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));
    requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].body, "{\"a\":1}");
}

// A line break inside a name or value would begin a new header line. The setters throw at once, so
// such text never gets as far as a request.
TEST_F(HTTPSocketTest, HeaderTextsThatWouldSplitTheRequestAreRefused) {
    HTTPSocketTVX socket;
    EXPECT_THROW(socket.SetRequestHeader("X-A", "b\r\nX-Injected: 1"), std::invalid_argument);
    EXPECT_THROW(socket.SetRequestHeader("X-A\r\nX-B", "c"), std::invalid_argument);
    EXPECT_THROW(socket.SetPostContent("x", "text/plain\r\nX-Injected: 1"), std::invalid_argument);
}

TEST_F(HTTPSocketTest, DisconnectEndsTheRequestWithOneLostConnectionError) {
    HttpReply slow = Reply(200, "late");
    slow.delay = 5s;
    server_.SetReply("/slow", slow);
    server_.SetReply("/fast", Reply(200, "fast"));
    HTTPSocketTVX socket;
    Recorder record(socket);

    socket.Get(server_.Url("/slow"));
    // Waiting until the server has the request makes sure that the disconnection falls in the
    // middle of it, while the reply is still held back.
    ASSERT_TRUE(WaitUntil([&] { return server_.Requests().size() == 1; }));
    socket.Disconnect();

    // No wait comes before this check: Disconnect raises the error itself, before it returns.
    EXPECT_EQ(record.events.back(), "Error");
    EXPECT_EQ(record.error, Code::kLostConnection);
    EXPECT_EQ(record.finals, 1);
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(socket.LastErrorCode(), Code::kLostConnection);

    // The socket serves the next request, and the abandoned one never reports.
    socket.Get(server_.Url("/fast"));
    // The disconnection already counted as one final event, so the new page makes it two.
    ASSERT_TRUE(WaitUntil([&] { return record.finals == 2; }));
    EXPECT_EQ(record.content, "fast");
    // Both connections must be over at the server before the count is taken, or a late report from
    // the slow request could still be missed.
    EXPECT_TRUE(server_.WaitForFinished(2, 5s));
    EXPECT_EQ(record.counts["PageReceived"], 1);
}

TEST_F(HTTPSocketTest, SendProgressAnsweringTrueStopsTheRequest) {
    server_.SetReply("/report", Reply(200, "ticket"));
    HTTPSocketTVX socket;
    Recorder record(socket);
    record.stopOnSendProgress = true;
    // SendProgress is raised for data being uploaded, so the request needs a body for the stop to
    // take effect.
    socket.SetPostContent("payload", "text/plain");

    socket.Post(server_.Url("/report"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.events.back(), "Error");
    // Stopping from the handler gives the same code as Disconnect.
    EXPECT_EQ(record.error, Code::kLostConnection);
    EXPECT_EQ(record.counts["PageReceived"], 0);
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(HTTPSocketTest, ASecondRequestWhileOneRunsIsRefused) {
    HttpReply slow = Reply(200, "first");
    slow.delay = 300ms;
    server_.SetReply("/first", slow);
    HTTPSocketTVX socket;
    Recorder record(socket);

    socket.Get(server_.Url("/first"));
    socket.Get(server_.Url("/second"));
    // The refusal comes at once, inside the second call, and leaves the first request running.
    EXPECT_EQ(record.error, Code::kInvalidState);
    // The refusal has already made Ended true, so the wait goes by the count of pages instead.
    ASSERT_TRUE(WaitUntil([&] { return record.counts["PageReceived"] == 1; }));

    EXPECT_EQ(record.content, "first");
    EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(HTTPSocketTest, FailuresGiveTheirOwnCodesAndNeverTheIgnoredOne) {
    HttpReply drop;
    // The server accepts the connection and closes it without sending a byte, which has to be told
    // apart from a refused connection.
    drop.closeWithoutReply = true;
    server_.SetReply("/drop", drop);
    const std::string port = std::to_string(server_.Port());
    struct Case {
        std::string name;
        std::string url;
        int64_t code;
    };
    const std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/x",
         Code::kTransferBase + 7},
        {"unresolvable", "http://nonexistent-host.invalid/x", Code::kNameResolution},
        {"closed without reply", server_.Url("/drop"), Code::kTransferBase + 52},
        {"file scheme", "file:///etc/hostname", Code::kTransferBase + 1},
        {"ftp scheme", "ftp://127.0.0.1:" + port + "/x", Code::kTransferBase + 1},
        {"invalid proxy port", "", Code::kInvalidPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPSocketTVX socket;
        Recorder record(socket);
        // The setting stays stored for the rest of the test and would affect later requests, so
        // this case has to come last. 70000 is above 65535, the highest port there is.
        if (c.code == Code::kInvalidPort) SetProxyPrefs(true, "127.0.0.1", "70000");

        // The empty address stands for an ordinary one on the local server, so that only the proxy
        // setting can make the request fail.
        socket.Get(c.url.empty() ? server_.Url("/x") : c.url);
        ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

        EXPECT_EQ(record.events.back(), "Error");
        EXPECT_EQ(record.finals, 1);
        EXPECT_EQ(record.error, c.code);
        // kLostConnection is what a deliberate Disconnect gives, so a real failure must not look
        // like it.
        EXPECT_NE(record.error, Code::kLostConnection);
        EXPECT_EQ(socket.LastErrorCode(), c.code);
        EXPECT_EQ(record.content, "");
    }
    // Only the reply-less request ever reached the server: no scheme but http(s) is spoken.
    EXPECT_EQ(server_.ConnectionCount(), 1);
    std::set<int64_t> distinct;
    for (const Case& c : cases) distinct.insert(c.code);
    EXPECT_EQ(distinct.size(), cases.size() - 1);  // the two refused schemes share theirs
}

TEST_F(HTTPSocketTest, TheAddressChoosesTlsAndPort) {
    struct Case {
        std::string url;
        bool secure;
        int64_t port;
    };
    const std::vector<Case> cases = {
        {"https://host.invalid/x", true, 443},
        {"HTTPS://host.invalid/x", true, 443},
        {"http://host.invalid/x", false, 80},
        {"host.invalid/x", false, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HTTPSocketTVX socket;
        Recorder record(socket);
        // Security and port start out different from what the address asks for, so the checks pass
        // only if Get has overwritten both.
        socket.SetSecure(!c.secure);
        socket.SetPort(1234);

        socket.Get(c.url);
        // Both values are read before the event loop runs, which shows that Get settles them
        // during the call.
        EXPECT_EQ(socket.Secure(), c.secure);
        EXPECT_EQ(socket.Port(), c.port);
        ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));
        EXPECT_EQ(record.error, Code::kNameResolution);  // a real host lookup, whatever the form
    }
    EXPECT_FALSE(HTTPSocketTVX().Secure());
}

TEST_F(HTTPSocketTest, AnAddressWithoutSchemeGoesOutAsPlainHttp) {
    server_.SetReply("/page", Reply(200, "plain"));
    HTTPSocketTVX socket;
    Recorder record(socket);

    // The text before the first colon is a host here, not a scheme, and the number after it is the
    // port.
    socket.Get("127.0.0.1:" + std::to_string(server_.Port()) + "/page");
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.content, "plain");
    EXPECT_EQ(server_.Requests().at(0).requestLine, "GET /page HTTP/1.0");
}

TEST_F(HTTPSocketTest, TheProxySettingsChooseTheRoute) {
    LocalHttpServer proxy;
    // A proxy receives the full address instead of a path, so one default reply answers whatever
    // it is asked.
    proxy.SetDefaultReply(Reply(200, "from proxy"));
    server_.SetReply("/via", Reply(200, "from origin"));
    const std::string proxyPort = std::to_string(proxy.Port());
    struct Case {
        std::string name;
        bool enabled;
        std::string address;
        std::string port;
        bool proxied;
    };
    const std::vector<Case> cases = {
        {"complete", true, "127.0.0.1", proxyPort, true},
        {"switched off", false, "127.0.0.1", proxyPort, false},
        {"no address", true, "", proxyPort, false},
        {"port 0", true, "127.0.0.1", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The route follows the stored preferences, so they have to be in place before Get is
        // called. A proxy counts only when it is switched on and has both an address and a port
        // other than 0.
        SetProxyPrefs(c.enabled, c.address, c.port);
        const size_t proxyBefore = proxy.Requests().size();
        const size_t originBefore = server_.Requests().size();
        HTTPSocketTVX socket;
        Recorder record(socket);

        socket.Get(server_.Url("/via"));
        ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

        // The two servers answer the same request with different text, so the content alone tells
        // which route it took.
        EXPECT_EQ(record.content, c.proxied ? "from proxy" : "from origin");
        EXPECT_EQ(proxy.Requests().size(), proxyBefore + (c.proxied ? 1 : 0));
        EXPECT_EQ(server_.Requests().size(), originBefore + (c.proxied ? 0 : 1));
        if (c.proxied) {
            // A forward proxy needs the whole address in the request line, because the path alone
            // would not say which server is meant.
            EXPECT_EQ(proxy.Requests().back().requestLine,
                      "GET " + server_.Url("/via") + " HTTP/1.0");
        }
    }
}

TEST_F(HTTPSocketTest, AProxySwitchedOffIsNoLongerUsedBySocketThatUsedIt) {
    LocalHttpServer proxy;
    proxy.SetDefaultReply(Reply(200, "from proxy"));
    server_.SetReply("/via", Reply(200, "from origin"));
    HTTPSocketTVX socket;
    Recorder record(socket);

    SetProxyPrefs(true, "127.0.0.1", std::to_string(proxy.Port()));
    socket.Get(server_.Url("/via"));
    ASSERT_TRUE(WaitUntil([&] { return record.finals == 1; }));
    EXPECT_EQ(record.content, "from proxy");

    // Only the switch changes, while address and port stay stored. The same socket must read the
    // settings again for its next request.
    CorePreferences::SetPrefsValue("ProxyEnabled", false, false);
    socket.Get(server_.Url("/via"));
    ASSERT_TRUE(WaitUntil([&] { return record.finals == 2; }));
    EXPECT_EQ(record.content, "from origin");
    // The address that the socket took over for the first request must be cleared, not merely left
    // unused.
    EXPECT_EQ(socket.HTTPProxyAddress(), "");
}

TEST_F(HTTPSocketTest, APlainProxyAskingForCredentialsGetsNoneAndTheRefusalIsThePage) {
    LocalHttpServer proxy;
    proxy.SetDefaultReply(
        Reply(407, "proxy says no", {{"Proxy-Authenticate", "Basic realm=\"p\""}}));
    SetProxyPrefs(true, "127.0.0.1", std::to_string(proxy.Port()));
    HTTPSocketTVX socket;
    Recorder record(socket);
    int asked = 0;
    // This handler would answer with credentials, so an asked count of 0 shows that the socket
    // never put the question over an unencrypted connection.
    socket.ProxyAuthenticationRequired = [&](const std::string&, const fw::HTTPHeaders&,
                                             std::string& name, std::string& password) {
        ++asked;
        name = "ann";
        password = "secret";
        return true;
    };

    socket.Get(server_.Url("/via"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(asked, 0);
    // The proxy's own refusal reaches the owner as an ordinary page with status 407, not as an
    // Error event.
    EXPECT_EQ(record.status, 407);
    EXPECT_EQ(record.content, "proxy says no");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_FALSE(proxy.Requests()[0].HasHeader("Proxy-Authorization"));
}

TEST_F(HTTPSocketTest, TheEnvironmentsProxyIsNeverUsed) {
    LocalHttpServer proxy;
    proxy.SetDefaultReply(Reply(200, "from proxy"));
    server_.SetReply("/via", Reply(200, "from origin"));
    const std::string proxyUrl = proxy.Url("");
    testsupport::ScopedEnv lower("http_proxy", proxyUrl);
    testsupport::ScopedEnv upper("HTTP_PROXY", proxyUrl);
    testsupport::ScopedEnv all("ALL_PROXY", proxyUrl);
    testsupport::ScopedEnv noProxy("no_proxy", std::nullopt);
    HTTPSocketTVX socket;
    Recorder record(socket);

    socket.Get(server_.Url("/via"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.content, "from origin");
    EXPECT_TRUE(proxy.Requests().empty());
}

TEST_F(HTTPSocketTest, AUtf16PageWithoutCharsetReachesTheOwnerAsUtf8) {
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one.
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus K\xC3\xB6ln";
    const auto utf16 = fw::TextEncoding::Convert(text, "UTF-8", "UTF-16LE");
    ASSERT_TRUE(utf16);
    // The content type names no charset, so the encoding has to be worked out from the bytes
    // themselves.
    server_.SetReply("/utf16", Reply(200, *utf16, {{"Content-Type", "text/plain"}}));
    HTTPSocketTVX socket;
    Recorder record(socket);

    socket.Get(server_.Url("/utf16"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));
    EXPECT_EQ(record.content, text);
    // UTF-16 stores each plain Latin letter with a zero byte beside it, so a zero here would mean
    // that the text was not converted.
    EXPECT_EQ(record.content.find('\0'), std::string::npos);

    // The synchronous form does not convert: it returns the bytes as sent and leaves the encoding
    // empty when the server named none. Its callers have to decode the text themselves.
    const fw::Text raw = socket.Get(server_.Url("/utf16"), 5);
    EXPECT_EQ(raw.bytes, *utf16);
    EXPECT_FALSE(raw.encoding);
}

TEST_F(HTTPSocketTest, SynchronousFormsGiveTheirResultWithoutEvents) {
    server_.SetReply("/page",
                     Reply(200, "caf\xE9", {{"Content-Type", "text/plain; charset=ISO-8859-1"}}));
    server_.SetReply("/missing", Reply(404, "gone"));
    testsupport::TempDir dir;
    const auto file = fw::FolderItem::Make(dir.Path() / "sync.bin");
    HTTPSocketTVX socket;
    Recorder record(socket);
    // The content stays with the socket and serves both Post calls below, while the Get calls
    // leave it unsent.
    socket.SetPostContent("x=1", "application/x-www-form-urlencoded");

    const fw::Text page = socket.Get(server_.Url("/page"), 5);
    // The single byte E9 comes back as it was sent. The encoding field carries the server's
    // charset, so the caller can convert it.
    EXPECT_EQ(page.bytes, "caf\xE9");
    EXPECT_EQ(page.encoding, std::optional<std::string>("ISO-8859-1"));
    EXPECT_TRUE(socket.Get(server_.Url("/page"), file, 5));
    EXPECT_EQ(testsupport::ReadFile(file->Path()), "caf\xE9");
    // A 404 is no failure here either: its body is returned, and the status has to be read from
    // the socket.
    EXPECT_EQ(socket.Post(server_.Url("/missing"), 5).bytes, "gone");
    EXPECT_EQ(socket.HTTPStatusCode(), 404);
    EXPECT_TRUE(socket.Post(server_.Url("/page"), file, 5));

    EXPECT_EQ(server_.Requests().back().requestLine, "POST /page HTTP/1.0");
    EXPECT_EQ(server_.Requests().back().body, "x=1");
    // Waits a little for events that might come late. The wait is expected to run out, so false is
    // the good result.
    EXPECT_FALSE(WaitUntil([&] { return !record.events.empty(); }, 100ms));
}

TEST_F(HTTPSocketTest, SynchronousFormsGiveUpAtTheirTimeOut) {
    HttpReply slow = Reply(200, "too late");
    slow.delay = 4s;
    server_.SetReply("/slow", slow);
    testsupport::TempDir dir;
    HTTPSocketTVX socket;
    QElapsedTimer clock;

    clock.start();
    const fw::Text page = socket.Get(server_.Url("/slow"), 1);
    // The limit is 1 second and the reply comes after 4. Staying below 3 shows that the call gave
    // up by itself and still leaves room for a slow machine.
    EXPECT_LT(clock.elapsed(), 3000);
    // Empty text alone could also be an empty page, so the error code is what tells a time-out
    // apart.
    EXPECT_EQ(page.bytes, "");
    EXPECT_EQ(socket.LastErrorCode(), Code::kTransferBase + 28);

    clock.restart();
    EXPECT_FALSE(socket.Get(server_.Url("/slow"), fw::FolderItem::Make(dir.Path() / "f"), 1));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(socket.LastErrorCode(), Code::kTransferBase + 28);
}

TEST_F(HTTPSocketTest, HostileRepliesEndInOneErrorWithinTheLimitsAndTheNextRequestWorks) {
    HttpReply endless = Reply(200, "");
    endless.trickle = std::string(64 * 1024, 'x');
    HttpReply silent = Reply(200, "never sent");
    // This delay is longer than the 15 seconds that the test waits, so only the socket's own limit
    // can end the request in time.
    silent.delay = 20s;
    HttpReply crawling = Reply(200, "");
    crawling.trickle = "x";
    // One byte a second keeps the connection alive, so a limit on silence alone would never end
    // it. A minimum speed does.
    crawling.trickleInterval = 1s;
    server_.SetReply("/endless", endless);
    server_.SetReply("/silent", silent);
    server_.SetReply("/crawl", crawling);
    server_.SetReply("/ok", Reply(200, "fine"));
    testsupport::TempDir dir;
    const fw::FolderItemRef file = fw::FolderItem::Make(dir.Path() / "download");
    // The caps are 1 MiB for a page and 3 MiB for a file. Because they differ, applying the file's
    // cap to a page would show in the received count.
    constexpr int64_t kPageCap = 1 << 20;
    constexpr int64_t kFileCap = 3 << 20;

    struct Case {
        const char* path;
        bool toFile;
        int64_t error;
    };
    const Case cases[] = {
        {"/endless", false, Code::kReplyTooLarge}, {"/endless", true, Code::kReplyTooLarge},
        {"/silent", false, Code::kTimedOut},       {"/silent", true, Code::kTimedOut},
        {"/crawl", false, Code::kTimedOut},        {"/crawl", true, Code::kTimedOut},
    };
    HTTPSocketTVX socket;
    // The limits belong to the socket and hold for all its later requests, so they are set once
    // before the loop.
    socket.SetLowSpeedLimit(100, 2);
    socket.SetMaximumPageBytes(kPageCap);
    socket.SetMaximumFileBytes(kFileCap);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.toFile ? " to a file" : " as a page"));
        // A new Recorder in each round takes over the socket's events and starts its counts from
        // zero.
        Recorder record(socket);
        QElapsedTimer clock;
        clock.start();
        if (c.toFile)
            socket.Get(server_.Url(c.path), file);
        else
            socket.Get(server_.Url(c.path));
        ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }, 15s));
        EXPECT_LT(clock.elapsed(), 8000);
        // Goes on watching for 200 ms after the error, so that a second final event would be
        // caught.
        EXPECT_FALSE(WaitUntil([&] { return record.finals > 1; }, 200ms));
        EXPECT_EQ(record.error, c.error);
        // The cap holds for what is handed to the owner too: data beyond it may not be delivered
        // first and refused afterwards.
        EXPECT_LE(record.received, c.toFile ? kFileCap : kPageCap);
        if (c.toFile) {
            // file_size throws for a missing file, so this check also relies on the file being
            // there after a failed download.
            EXPECT_LE(static_cast<int64_t>(std::filesystem::file_size(file->Path())), kFileCap);
        }

        // The same socket is used again, so a leftover of the broken transfer would spoil this
        // page.
        Recorder next(socket);
        socket.Get(server_.Url("/ok"));
        ASSERT_TRUE(WaitUntil([&] { return next.Ended(); }));
        EXPECT_EQ(next.content, "fine");
    }
}

TEST_F(HTTPSocketTest, ASlowServerDoesNotHoldUpTheEventLoop) {
    HttpReply slow = Reply(200, "worth the wait");
    slow.delay = 600ms;
    server_.SetReply("/slow", slow);
    HTTPSocketTVX socket;
    Recorder record(socket);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A tick needs a turn of the event loop. About 30 fit into the 600 ms delay, so 10 leave room
    // for a busy machine, while a blocking Get would leave almost none.
    ticker.start(20);

    socket.Get(server_.Url("/slow"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.content, "worth the wait");
    EXPECT_GE(ticks, 10);
}

// A body that arrives as fast as it is taken still leaves the loop its turns.
TEST_F(HTTPSocketTest, AFastEndlessBodyDoesNotHoldUpTheEventLoop) {
    HttpReply endless = Reply(200, "");
    endless.trickle = std::string(64 * 1024, 'x');
    // The body flows for 3 seconds, twice as long as the test watches, so the transfer is still
    // running when it is stopped.
    endless.trickleFor = 3s;
    server_.SetReply("/endless", endless);
    HTTPSocketTVX socket;
    int64_t received = 0;
    bool ended = false;
    // A Recorder would keep every piece in memory. These handlers hold on to the running total and
    // the end only.
    socket.ReceiveProgress = [&](int64_t now, int64_t, const std::string&) { received = now; };
    socket.Error = [&](int64_t) { ended = true; };
    socket.PageReceived = [&](const std::string&, int64_t, const fw::HTTPHeaders&,
                              const std::string&) { ended = true; };
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    // The cap is raised to 1 GiB so that the size limit does not end the transfer during the
    // measurement.
    socket.SetMaximumPageBytes(int64_t{1} << 30);
    socket.Get(server_.Url("/endless"));
    // The wait is meant to run out: an end within 1.5 seconds would mean that the transfer had
    // failed.
    EXPECT_FALSE(WaitUntil([&] { return ended; }, 1500ms)) << "error " << socket.LastErrorCode();
    // Taken before Disconnect, so that ticks from the time of closing do not count. Some 75 are
    // possible in 1.5 seconds, and at least 20 are asked for.
    const int ticksWhileReceiving = ticks;
    socket.Disconnect();

    // More than 4 MiB must have arrived, or the ticks would prove nothing about a loop under load.
    EXPECT_GT(received, 4 * 1024 * 1024);
    EXPECT_GE(ticksWhileReceiving, 20) << received << " bytes";
}

TEST_F(HTTPSocketTest, AfterCloseTVXNoEventReachesTheOwner) {
    HttpReply slow = Reply(200, "late");
    slow.delay = 300ms;
    server_.SetReply("/slow", slow);
    server_.SetReply("/report", Reply(200, "ticket"));
    HTTPSocketTVX socket;
    Recorder record(socket);
    record.stopOnSendProgress = true;  // would stop the upload, were it asked
    socket.SetPostContent("the whole report", "text/plain");

    socket.Get(server_.Url("/slow"));
    ASSERT_TRUE(WaitUntil([&] { return server_.Requests().size() == 1; }));
    // Closes in the middle of a request. Unlike Disconnect, this raises no Error, so finals stays
    // 0.
    socket.CloseTVX();
    EXPECT_TRUE(socket.WillBeDestroyed());
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(record.finals, 0);
    // Keeps the events raised up to this point. Comparing with it at the end shows that nothing
    // was added, neither by the abandoned request nor by the next one.
    const std::vector<std::string> beforeClosing = record.events;

    // A request made after closing still runs, but its outcome reaches no one, and
    // SendProgress answers false, so the upload goes on to the end.
    socket.Post(server_.Url("/report"));
    // No final event will come, so the end has to be read from IsConnected.
    ASSERT_TRUE(WaitUntil([&] { return !socket.IsConnected(); }));
    EXPECT_EQ(socket.HTTPStatusCode(), 200);
    ASSERT_EQ(server_.Requests().size(), 2u);
    EXPECT_EQ(server_.Requests()[1].body, "the whole report");
    EXPECT_EQ(record.events, beforeClosing);
}

TEST_F(HTTPSocketTest, ConnectOpensAConnectionUntilDisconnect) {
    HTTPSocketTVX socket;
    Recorder record(socket);
    // Connect takes its target from the address and port properties, since it is given no address
    // of its own.
    socket.SetAddress("127.0.0.1");
    socket.SetPort(server_.Port());

    socket.Connect();
    ASSERT_TRUE(WaitUntil([&] { return record.counts["Connected"] == 1; }));
    EXPECT_TRUE(socket.IsConnected());
    // The server's thread counts the connection once it has accepted it.
    EXPECT_TRUE(WaitUntil([&] { return server_.ConnectionCount() == 1; }));
    EXPECT_EQ(socket.Port(), server_.Port());

    socket.Disconnect();
    EXPECT_FALSE(socket.IsConnected());
    // Ending an idle connection is reported with the same code as breaking off a request.
    EXPECT_EQ(record.error, Code::kLostConnection);
    EXPECT_TRUE(server_.WaitForFinished(1, 5s));
}

// The children of this test process that are still there, zombies included.
std::vector<std::string> ChildProcesses() {
    std::vector<std::string> children;
    // Linux lists children under the thread that started them, so every thread of the process has
    // to be looked at.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        // The file holds process numbers separated by spaces, and reading stops at its end. A
        // thread without children adds nothing.
        for (std::string pid; list >> pid;) children.push_back(pid);
    }
    return children;
}

TEST_F(HTTPSocketTest, NoFetchProcessOutlivesItsRequest) {
    HttpReply slow = Reply(200, "late");
    slow.delay = 5s;
    server_.SetReply("/slow", slow);
    server_.SetReply("/page", Reply(200, "page"));
    // The later checks expect an empty list, so the test process must start without children of
    // its own.
    ASSERT_EQ(ChildProcesses(), std::vector<std::string>{});
    HTTPSocketTVX socket;
    Recorder record(socket);

    socket.Get(server_.Url("/page"));
    ASSERT_TRUE(WaitUntil([&] { return record.finals == 1; }));
    EXPECT_EQ(record.content, "page");
    // Checked straight after the final event, with no wait: the process must be gone and collected
    // by the time the owner hears of the end.
    EXPECT_EQ(ChildProcesses(), std::vector<std::string>{}) << "after a page";

    socket.Get(server_.Url("/slow"));
    ASSERT_TRUE(WaitUntil([&] { return server_.Requests().size() == 2; }));
    socket.Disconnect();
    // Disconnect has to end and collect the process before it returns, although the server is
    // still holding its reply back.
    EXPECT_EQ(ChildProcesses(), std::vector<std::string>{}) << "after a disconnection";

    socket.SetAddress("127.0.0.1");
    socket.SetPort(server_.Port());
    // The earlier requests raised Connected as well, so the wait looks for a rise above this
    // number.
    const int connectedBefore = record.counts["Connected"];
    socket.Connect();
    ASSERT_TRUE(WaitUntil([&] { return record.counts["Connected"] > connectedBefore; }));
    EXPECT_EQ(ChildProcesses().size(), 1u) << "the open connection's process holds it";
    // Close must clear up the process of an open connection in the same way as Disconnect does
    // that of a request.
    socket.Close();
    EXPECT_EQ(ChildProcesses(), std::vector<std::string>{}) << "after closing a connection";

    EXPECT_EQ(socket.Get(server_.Url("/page"), 5).bytes, "page");
    EXPECT_EQ(ChildProcesses(), std::vector<std::string>{}) << "after a synchronous page";
}

// The fetch program missing, or ending without a word: the request still ends in one error.
TEST_F(HTTPSocketTest, AFetchProgramThatCannotServeEndsTheRequestInOneError) {
    server_.SetReply("/page", Reply(200, "page"));
    testsupport::TempDir dir;
    const struct {
        const char* name;
        std::string program;
    } cases[] = {
        {"missing", (dir.Path() / "no-such-program").string()},
        {"ends at once", "/bin/true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The replacement holds for every socket in the process, not only for the one created
        // next.
        fw::HTTPSocket::UseFetchProgramForTesting(c.program);
        HTTPSocketTVX socket;
        Recorder record(socket);

        socket.Get(server_.Url("/page"));
        EXPECT_EQ(record.finals, 0) << "the outcome comes from the event loop";
        EXPECT_TRUE(WaitUntil([&] { return record.Ended(); }));
        EXPECT_EQ(record.events, std::vector<std::string>{"Error"});
        // A program that cannot be started and one that ends without reporting give the owner the
        // same code.
        EXPECT_EQ(record.error, Code::kOpenDriver);
        EXPECT_FALSE(socket.IsConnected());

        // The synchronous form goes through the same program: it returns empty text and leaves the
        // code on the socket.
        EXPECT_EQ(socket.Get(server_.Url("/page"), 5).bytes, "");
        EXPECT_EQ(socket.LastErrorCode(), Code::kOpenDriver);
    }
    // Puts the real program back, or every later test would run its requests through /bin/true.
    fw::HTTPSocket::UseFetchProgramForTesting(ORVANEL_FETCH_PROGRAM);
    EXPECT_TRUE(server_.Requests().empty());
}

// ---- TLS, against openssl's own test server ----

class HTTPSocketTlsTest : public HTTPSocketTest {
protected:
    // Starts a server whose certificate is valid for the given name or address only. The tests
    // choose it to match, or not to match, the host in the server's address.
    void StartServer(const std::string& subjectAltName) {
        tls_ = std::make_unique<testsupport::LocalTlsServer>(dir_.Path(), subjectAltName);
        if (!tls_->Running()) GTEST_SKIP() << "openssl cannot run a test server here";
        tls_->Serve("page", 200, {{"Content-Type", "text/plain"}}, "hello over tls");
        tls_->Serve("secret", 401, {{"WWW-Authenticate", "Basic realm=\"vault\""}}, "denied");
    }

    testsupport::TempDir dir_;
    // Declared after the folder so that it is destroyed before it, since members go in reverse
    // order and the server works with files there.
    std::unique_ptr<testsupport::LocalTlsServer> tls_;
};

TEST_F(HTTPSocketTlsTest, AServerWhoseCertificateIsNotTrustedGivesAnError) {
    StartServer("IP:127.0.0.1");
    HTTPSocketTVX socket;
    Recorder record(socket);

    // The socket has not been given the server's certificate as an authority, so the connection
    // has to fail before any page is read.
    socket.Get(tls_->Url("/page"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.events.back(), "Error");
    EXPECT_EQ(record.error, Code::kTransferBase + 60);
    EXPECT_EQ(record.content, "");
}

TEST_F(HTTPSocketTlsTest, ATrustedServerIsReadOverTls) {
    StartServer("IP:127.0.0.1");
    HTTPSocketTVX socket;
    Recorder record(socket);
    // Trust is given to this socket alone and must be set before the request. Other sockets go on
    // refusing the server.
    socket.UseCertificateAuthorityFileForTesting(tls_->CertificateFile());

    std::string url = tls_->Url("/page");
    // Replaces the five letters of "https", so the request also shows that the scheme is
    // recognised in capitals.
    url.replace(0, 5, "HTTPS");
    socket.Get(url);
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.status, 200);
    EXPECT_EQ(record.content, "hello over tls");
}

TEST_F(HTTPSocketTlsTest, ACertificateForAnotherHostGivesAnError) {
    // The certificate is trusted below but names another host, which leaves the comparison of
    // names as the only thing that can fail. The owner gets the same code as for an untrusted
    // certificate.
    StartServer("DNS:other.invalid");
    HTTPSocketTVX socket;
    Recorder record(socket);
    socket.UseCertificateAuthorityFileForTesting(tls_->CertificateFile());

    socket.Get(tls_->Url("/page"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    EXPECT_EQ(record.events.back(), "Error");
    EXPECT_EQ(record.error, Code::kTransferBase + 60);
}

TEST_F(HTTPSocketTlsTest, CredentialsAreAskedForOnceOverTlsAndNotAfterClosing) {
    StartServer("IP:127.0.0.1");
    HTTPSocketTVX socket;
    Recorder record(socket);
    socket.UseCertificateAuthorityFileForTesting(tls_->CertificateFile());

    socket.Get(tls_->Url("/secret"));
    ASSERT_TRUE(WaitUntil([&] { return record.Ended(); }));

    // The server refuses every answer: the socket asks once, tries once more, then hands the
    // refusal over as the page.
    EXPECT_EQ(record.counts["AuthenticationRequired"], 1);
    // The owner sees the server's challenge, including the realm, before it has to supply a name
    // and password.
    EXPECT_EQ(record.challenge, "Basic realm=\"vault\"");
    // Connected is raised once for each attempt, first without credentials and then with them. The
    // first 401 is not reported, so finals stays at 1.
    EXPECT_EQ(record.counts["Connected"], 2);
    EXPECT_EQ(record.finals, 1);
    EXPECT_EQ(record.status, 401);
    EXPECT_EQ(record.content, "denied");

    HTTPSocketTVX closed;
    Recorder silent(closed);
    closed.UseCertificateAuthorityFileForTesting(tls_->CertificateFile());
    // Closing before the request means that the handler cannot be asked for credentials, so the
    // first 401 is also the last answer.
    closed.CloseTVX();
    closed.Get(tls_->Url("/secret"));
    ASSERT_TRUE(WaitUntil([&] { return !closed.IsConnected(); }));
    // The status is still recorded on the closed socket, which shows that the request really ran
    // although no event was raised.
    EXPECT_EQ(closed.HTTPStatusCode(), 401);
    EXPECT_TRUE(silent.events.empty());
}

}  // namespace
