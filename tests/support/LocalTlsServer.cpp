/*
 * Serves HTTPS by running the openssl command line tool: one run makes a key and a self-signed
 * certificate valid for a day, a second stays up as the server. Both work in the given folder,
 * where Serve also writes the replies as files. The constructor returns early when the tool is
 * missing or the certificate fails, and no server is started then.
 */
#include "support/LocalTlsServer.h"

#include <QElapsedTimer>
#include <QStandardPaths>

#include "support/TestEnv.h"

namespace testsupport {

LocalTlsServer::LocalTlsServer(std::filesystem::path folder, const std::string& subjectAltName)
    : folder_(std::move(folder)) {
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty()) return;
    QProcess make;
    make.setWorkingDirectory(QString::fromStdString(folder_.string()));
    // The -nodes option leaves the key without a passphrase, so the server can load it unattended.
    make.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                         "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "key.pem", "-out",
                         "cert.pem", "-days", "1", "-subj", "/CN=orvanel test", "-addext",
                         QString::fromStdString("subjectAltName=" + subjectAltName)});
    if (!make.waitForFinished(20000) || make.exitCode() != 0) return;
    server_.setWorkingDirectory(QString::fromStdString(folder_.string()));
    // In -HTTP mode s_server sends a file from its working directory as the whole response, head
    // included, which is why Serve writes the status line and headers too.
    server_.start(openssl, {"s_server", "-accept", "127.0.0.1:0", "-cert", "cert.pem", "-key",
                            "key.pem", "-HTTP"});
    ReadPort();
}

LocalTlsServer::~LocalTlsServer() {
    server_.kill();
    server_.waitForFinished(5000);
}

std::string LocalTlsServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LocalTlsServer::CertificateFile() const {
    return (folder_ / "cert.pem").string();
}

// The path is relative to the folder, without a leading slash: joining an absolute path would
// replace the folder. Url, in contrast, needs the slash.
void LocalTlsServer::Serve(const std::string& path, int status,
                           const std::vector<std::pair<std::string, std::string>>& headers,
                           const std::string& body) {
    std::string reply = "HTTP/1.0 " + std::to_string(status) + " Status\r\n";
    for (const auto& [name, value] : headers) reply += name + ": " + value + "\r\n";
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    WriteFile(folder_ / path, reply);
}

void LocalTlsServer::ReadPort() {
    QElapsedTimer clock;
    clock.start();
    std::string output;
    while (clock.elapsed() < 20000 && server_.waitForReadyRead(1000)) {
        output += server_.readAllStandardOutput().toStdString();
        const size_t at = output.find("ACCEPT 127.0.0.1:");
        const size_t end = output.find('\n', at);
        if (at != std::string::npos && end != std::string::npos) {
            port_ = static_cast<uint16_t>(std::stoi(output.substr(at + 17, end - at - 17)));
            return;
        }
    }
}

}  // namespace testsupport
