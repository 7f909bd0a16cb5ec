// The report post of the bug report form: its address, its form fields with the optional
// preferences attachment, and how the server's reply is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace BugReporter {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// What the user gave the form, and what goes with it.
struct ReportInput {
    int64_t style = 0;
    std::string systemProfile;
    std::string name;
    std::string email;
    std::string subject;
    std::string message;
    std::string crashLog;
    // The system information box: only when ticked are the profile and the preferences file
    // sent.
    bool includeSystemInformation = true;
};

// The preferences file as the post carries it.
struct Attachment {
    std::string base64Lines;
    std::string fileName;
};

// The maker's server address with the report path.
std::string ReportAddress();
void SetReportAddressForTesting(std::optional<std::string> address);

// The preferences file, when it exists and reads; its bytes in Base64, 76 characters a line.
std::optional<Attachment> PreferencesAttachment();
std::string Base64Lines(const std::string& bytes);

// The fields in the order the server expects them.
FormFields ReportFields(const ReportInput& input, const std::optional<Attachment>& attachment);
// "name=value" pairs joined by "&", percent-encoded, blanks as "+".
std::string FormEncode(const FormFields& fields);

// A reply counts as received only for status 200 and a text that, trimmed, begins with
// "success" (in any letter case); the link is the trimmed text after it, up to a further
// "success".
struct ReplyOutcome {
    bool received = false;
    std::string link;
};
ReplyOutcome ReadReply(int64_t httpStatus, const std::string& content);

// True for an http or https address, the only links that are handed to the browser.
bool IsWebLink(const std::string& link);

}  // namespace BugReporter
