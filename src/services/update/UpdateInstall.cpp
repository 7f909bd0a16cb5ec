/*
 * Provides the steps that take an update from its address to a file in a user folder: following a
 * redirect, deriving a file name, checking a minisign signature, choosing a folder and a free
 * name, and moving the file. The functions share no state and leave the order to the caller, but
 * VerifySignature reads both the file and its signature from disk, so both must be complete by
 * then. Failures come back as an empty optional or false; MoveFile also gives a reason.
 */
#include "services/update/UpdateInstall.h"

#include <sodium.h>

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "fw/PercentEncoding.h"
#include "system/FolderItemExtension.h"

namespace fs = std::filesystem;

namespace UpdateInstall {

namespace {

constexpr size_t kKeyIdBytes = 8;
constexpr size_t kAlgorithmBytes = 2;
constexpr const char* kTrustedPrefix = "trusted comment: ";

bool IsWebScheme(const QUrl& url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
           !url.host().isEmpty();
}

// Invalid input decodes to nothing instead of a partial result, so the size checks of the callers
// reject it.
std::vector<unsigned char> Base64(const std::string& text) {
    const QByteArray decoded = QByteArray::fromBase64(
        QByteArray::fromStdString(text),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    return {decoded.begin(), decoded.end()};
}

// No value means the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<unsigned char>> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string TrimLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// The four lines of a minisign signature file.
struct SignatureFile {
    std::vector<unsigned char> signature;  // algorithm, key id, 64-byte signature
    std::string trustedComment;
    std::vector<unsigned char> globalSignature;
};

std::optional<SignatureFile> ReadSignatureFile(const fs::path& path) {
    std::ifstream in(path);
    std::string untrusted, signature, trusted, global;
    // The first line is read only to step over it. A file with fewer than four lines is refused.
    if (!in || !std::getline(in, untrusted) || !std::getline(in, signature) ||
        !std::getline(in, trusted) || !std::getline(in, global)) {
        return std::nullopt;
    }
    // A carriage return left at the end would become part of the comment and change the bytes that
    // were signed.
    trusted = TrimLineEnd(trusted);
    if (trusted.rfind(kTrustedPrefix, 0) != 0) return std::nullopt;
    SignatureFile file{Base64(TrimLineEnd(signature)), trusted.substr(strlen(kTrustedPrefix)),
                       Base64(TrimLineEnd(global))};
    // 2 + 8 + 64 = 74 bytes, and 64 for the second signature. VerifySignature relies on these
    // sizes when it reads at fixed offsets.
    if (file.signature.size() != kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES ||
        file.globalSignature.size() != crypto_sign_BYTES) {
        return std::nullopt;
    }
    return file;
}

// The signed message: the file itself ("Ed") or its BLAKE2b-512 hash ("ED", the default of
// current minisign).
std::optional<std::vector<unsigned char>> SignedMessage(const std::vector<unsigned char>& content,
                                                        const std::string& algorithm) {
    if (algorithm == "Ed") return content;
    if (algorithm != "ED") return std::nullopt;
    std::vector<unsigned char> hash(crypto_generichash_BYTES_MAX);
    crypto_generichash(hash.data(), hash.size(), content.data(), content.size(), nullptr, 0);
    return hash;
}

}  // namespace

std::optional<std::string> RedirectTarget(const std::string& from, const std::string& location) {
    if (location.empty()) return std::nullopt;
    const QUrl base(QString::fromStdString(from));
    // A relative location takes its missing parts from the address it came from, so "/b/x.zip"
    // keeps the scheme and host.
    const QUrl target = base.resolved(QUrl(QString::fromStdString(location)));
    if (!IsWebScheme(target)) return std::nullopt;
    return target.toString(QUrl::FullyEncoded).toStdString();
}

std::string CleanFileName(const std::string& url, const std::string& version) {
    // The query goes first, as it may hold a slash: "/dl/App.zip?from=/x" must give "App.zip".
    std::string path = url.substr(0, url.find_first_of("?#"));
    // Decoded after the split, so an encoded slash cannot move the start of the name; the loop
    // drops it instead. "..%2Fx.zip" becomes "../x.zip", then "..x.zip", and without its leading
    // dots "x.zip".
    std::string name = fw::PercentEncoding::Decode(path.substr(path.rfind('/') + 1));
    std::string clean;
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would be dropped as
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) continue;
        clean += c;
    }
    while (!clean.empty() && clean.front() == '.') clean.erase(clean.begin());
    if (clean.empty() || clean.size() > 255) return "Orvanel-" + version + "-update";
    return clean;
}

bool VerifySignature(const fs::path& file, const fs::path& signaturePath,
                     const std::string& publicKey) {
    // sodium_init returns 1 when it has already run, so only a negative result is a failure.
    if (publicKey.empty() || sodium_init() < 0) return false;
    const std::vector<unsigned char> key = Base64(publicKey);
    // 2 + 8 + 32 = 42 bytes: algorithm, key id, public key.
    if (key.size() != kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || key[0] != 'E' ||
        key[1] != 'd') {
        return false;
    }
    const std::optional<SignatureFile> signature = ReadSignatureFile(signaturePath);
    const std::optional<std::vector<unsigned char>> content = ReadAll(file);
    if (!signature || !content) return false;
    const unsigned char* keyId = key.data() + kAlgorithmBytes;
    const unsigned char* publicKeyBytes = keyId + kKeyIdBytes;
    // A signature made with another key is refused here, before any hashing.
    if (!std::equal(keyId, keyId + kKeyIdBytes, signature->signature.begin() + kAlgorithmBytes)) {
        return false;
    }
    const std::string algorithm(signature->signature.begin(),
                                signature->signature.begin() + kAlgorithmBytes);
    const std::optional<std::vector<unsigned char>> message = SignedMessage(*content, algorithm);
    if (!message) return false;
    const unsigned char* sig = signature->signature.data() + kAlgorithmBytes + kKeyIdBytes;
    if (crypto_sign_verify_detached(sig, message->data(), message->size(), publicKeyBytes) != 0) {
        return false;
    }
    // The trusted comment is signed together with the signature.
    std::vector<unsigned char> global(sig, sig + crypto_sign_BYTES);
    // The second message is the 64 signature bytes followed by the comment text without its
    // prefix. Changing the comment, or moving it to another signature, makes the check below fail.
    global.insert(global.end(), signature->trustedComment.begin(), signature->trustedComment.end());
    return crypto_sign_verify_detached(signature->globalSignature.data(), global.data(),
                                       global.size(), publicKeyBytes) == 0;
}

std::optional<fs::path> TargetFolder() {
    const QString home = QDir::homePath();
    const auto usable = [&](const QString& folder) {
        // A folder that is the home folder itself does not count. One that does not exist has an
        // empty canonical path and passes, so a missing download folder is created below.
        return !folder.isEmpty() && QDir(folder).canonicalPath() != QDir(home).canonicalPath();
    };
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    std::error_code error;
    if (usable(downloads)) {
        fs::create_directories(downloads.toStdString(), error);
        if (fs::is_directory(downloads.toStdString(), error)) return downloads.toStdString();
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Unlike the download folder, the desktop is used only if it already exists.
    if (usable(desktop) && fs::is_directory(desktop.toStdString(), error)) {
        return desktop.toStdString();
    }
    return std::nullopt;
}

fs::path UniqueDestination(const fs::path& folder, const std::string& name) {
    std::error_code error;
    fs::path candidate = folder / name;
    // Looks at the link itself, so a link with a missing target still counts as a taken name.
    if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
    const std::string stem = FolderItemExtension::FileNameWithoutExtension(name);
    const std::string extension = FolderItemExtension::FileExtension(name);
    for (int n = 2;; ++n) {
        // Numbering starts at 2: the stem "App" with the extension ".zip" gives "App2.zip", then
        // "App3.zip".
        candidate = folder / (stem + std::to_string(n) + extension);
        if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
    }
}

bool MoveFile(const fs::path& from, const fs::path& to, std::string& reason) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) return true;
    // A rename cannot cross file systems; only that error leads to the copy, and others are
    // reported as they are.
    if (error != std::errc::cross_device_link) {
        reason = error.message();
        return false;
    }
    if (!fs::copy_file(from, to, fs::copy_options::none, error)) {
        reason = error.message();
        fs::remove(to, error);
        return false;
    }
    // The copy is complete, so a source that cannot be removed does not turn the move into a
    // failure.
    fs::remove(from, error);
    return true;
}

}  // namespace UpdateInstall
