// A real HTTPS server for tests: openssl's s_server in its HTTP mode on 127.0.0.1, serving the
// files of a folder, each holding a whole HTTP reply, with a certificate made for 127.0.0.1 (or
// the names the test gives) that the test trusts through CertificateFile.
#pragma once

#include <QProcess>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class LocalTlsServer {
public:
    // Serves the files of the folder (the certificate and key are written there too), with a
    // certificate for the names given in openssl's subjectAltName form.
    explicit LocalTlsServer(std::filesystem::path folder,
                            const std::string& subjectAltName = "IP:127.0.0.1");
    ~LocalTlsServer();
    LocalTlsServer(const LocalTlsServer&) = delete;
    LocalTlsServer& operator=(const LocalTlsServer&) = delete;

    // False when openssl is missing or could not start.
    bool Running() const { return port_ != 0; }
    // "https://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    std::string CertificateFile() const;

    // The reply to the path (one file name below the folder, without the leading "/").
    void Serve(const std::string& path, int status,
               const std::vector<std::pair<std::string, std::string>>& headers,
               const std::string& body);

private:
    void ReadPort();

    std::filesystem::path folder_;
    QProcess server_;
    uint16_t port_ = 0;
};

}  // namespace testsupport
