/*
 * Prepares a bug report for posting and interprets the server's answer; the sending itself is left
 * to the caller. ReportFields gathers the user's input, the version data and, with consent to
 * system information, the preferences file as base64 text. FormEncode turns these fields into the
 * request body for ReportAddress, and ReadReply extracts the message from the reply.
 */
#include "services/bugreport/ReportPost.h"

#include <strings.h>

#include <QByteArray>
#include <QUrl>
#include <algorithm>
#include <fstream>

#include "core/GlobalMethods.h"
#include "fw/PercentEncoding.h"
#include "fw/Text.h"
#include "platform/prefs/Preferences.h"
#include "services/ServiceConfig.h"
#include "services/bugreport/BugReporter.h"

namespace BugReporter {

namespace {

constexpr const char* kReportPath = "/postback/bugreporter.php";
constexpr const char* kPreferencesDomain = "com.tarvexsw.Orvanel";
constexpr const char* kNoMessage = "No information from the user provided.";
constexpr const char* kSuccess = "success";
constexpr size_t kBase64LineLength = 76;
constexpr int64_t kStatusOK = 200;

std::optional<std::string> gAddressForTesting;

// Spaces are exempted from percent encoding and then written as "+", as form encoding has it: "a
// b" becomes "a+b".
std::string EncodeFormPart(const std::string& text) {
    std::string encoded = fw::PercentEncoding::Encode(text, " ");
    std::replace(encoded.begin(), encoded.end(), ' ', '+');
    return encoded;
}

}  // namespace

std::string ReportAddress() {
    return gAddressForTesting ? *gAddressForTesting : services::ServiceURL() + kReportPath;
}

void SetReportAddressForTesting(std::optional<std::string> address) {
    gAddressForTesting = std::move(address);
}

// Breaks stand only between lines, with none at the end. 100 bytes encode to 136 characters,
// giving lines of 76 and 60; empty input gives an empty string.
std::string Base64Lines(const std::string& bytes) {
    const std::string encoded = QByteArray::fromStdString(bytes).toBase64().toStdString();
    std::string lines;
    for (size_t at = 0; at < encoded.size(); at += kBase64LineLength) {
        if (at > 0) lines += "\r\n";
        lines += encoded.substr(at, kBase64LineLength);
    }
    return lines;
}

// Gives none when the file cannot be opened or read; an empty file still gives an attachment, with
// empty text.
std::optional<Attachment> PreferencesAttachment() {
    const std::filesystem::path file = platform::Preferences::DomainFile(kPreferencesDomain);
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) return std::nullopt;
    return Attachment{Base64Lines(bytes), file.filename().string()};
}

FormFields ReportFields(const ReportInput& input, const std::optional<Attachment>& attachment) {
    const ApplicationInfo& app = Application();
    FormFields fields = {
        {"reporttype", "bugreport"},
        {"appname", "Orvanel"},
        {"appversion", app.shortVersion},
        {"sysversion", GlobalMethods::GetSystemVersion(false)},
        {"systemprofile", input.includeSystemInformation ? input.systemProfile : ""},
        {"name", input.name},
        {"email", input.email},
        {"subject", input.subject},
        {"message", input.message.empty() ? kNoMessage : input.message},
        {"crashlog", input.crashLog},
        {"contact_us_style", input.style == 0 ? "y" : "n"},
    };
    // Both conditions are needed: an attachment passed in without the user's consent to system
    // information is left out, just as the profile above is sent empty.
    if (input.includeSystemInformation && attachment) {
        fields.emplace_back("filedata", attachment->base64Lines);
        fields.emplace_back("filename", attachment->fileName);
    }
    return fields;
}

std::string FormEncode(const FormFields& fields) {
    std::string body;
    // Keeps the order of the fields and sends empty values too, as "name=".
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += EncodeFormPart(name) + "=" + EncodeFormPart(value);
    }
    return body;
}

// Success needs status 200 and a text that starts with "success" in any case; everything else
// gives the default outcome.
ReplyOutcome ReadReply(int64_t httpStatus, const std::string& content) {
    const std::string text(fw::Trim(content));
    const std::string lowered = fw::AsciiLowercase(text);
    if (httpStatus != kStatusOK || lowered.rfind(kSuccess, 0) != 0) return {};
    const size_t start = std::string(kSuccess).size();
    // The message ends at a second "success", if there is one. In "success A success B" start is 7
    // and next is 10, so the three characters between them are trimmed to "A".
    const size_t next = lowered.find(kSuccess, start);
    const std::string_view reply =
        std::string_view(text).substr(start, next == std::string::npos ? next : next - start);
    return {true, std::string(fw::Trim(reply))};
}

// Demands a host as well as an http or https scheme, so "mailto:" links, local files and "http:"
// alone are refused.
bool IsWebLink(const std::string& link) {
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

}  // namespace BugReporter
