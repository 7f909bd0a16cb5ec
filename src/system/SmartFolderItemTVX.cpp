/*
 * Remembers a file in several textual forms, so that a reference can be stored as XML and the file
 * found again later. Create fills the forms from stored text or from a file, GetFile turns them
 * back into a file, and UpdateFromFile rewrites them from whatever was found. LastFile holds the
 * file last adopted and is returned without a search while it exists. The methods that ask about
 * the file go through GetFile, so even a plain question can change the stored forms.
 */
#include "system/SmartFolderItemTVX.h"

#include <QFile>
#include <QMimeDatabase>
#include <QString>

#include <optional>
#include <string_view>

#include "core/GlobalMethods.h"
#include "fw/PercentEncoding.h"
#include "fw/System.h"
#include "fw/Text.h"
#include "fw/XmlDocument.h"
#include "system/FolderItemExtension.h"
#include "system/XMLData.h"
#include "system/XMLExtension.h"

namespace {

constexpr const char* kUnknown = "unknown";

bool IsUnreservedOrSlash(unsigned char c) {
    return fw::PercentEncoding::IsUnreserved(c) || c == '/';
}

// A file URL carries the path's bytes percent-encoded, so names that are not UTF-8 survive.
std::string FileURLOf(const std::string& path) {
    return "file://" + fw::PercentEncoding::Encode(path, "/");
}

bool IsShellSafe(unsigned char c) {
    return IsUnreservedOrSlash(c) || c >= 0x80 || c == '+' || c == ',' || c == ':' || c == '@' ||
           c == '%' || c == '=';
}

// The path as one shell word: as it is when no character needs quoting, else single-quoted.
std::string ShellPathOf(const std::string& path) {
    // An empty path counts as unsafe and becomes '', because without quotes it would be no word at
    // all.
    bool safe = !path.empty();
    for (unsigned char c : path) safe = safe && IsShellSafe(c);
    if (safe) return path;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the name closes the part, adds an
    // escaped quote and opens a new part: it's becomes 'it'\''s'.
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool IsLocalHost(const std::string& host) {
    return host.empty() || fw::SameTextIgnoringCase(host, "localhost");
}

fw::FolderItemRef FileFromNativePath(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return nullptr;
    return fw::FolderItem::Make(path);
}

// "file:///path" or "file://localhost/path" (or "file:/path"); none for any other URL.
fw::FolderItemRef FileFromURL(const std::string& url) {
    if (!fw::StartsWithTextIgnoringCase(url, "file:")) return nullptr;
    const size_t queryStart = url.find_first_of("?#");
    std::string rest = url.substr(5, queryStart == std::string::npos ? queryStart : queryStart - 5);
    if (rest.starts_with("//")) {
        const size_t pathStart = rest.find('/', 2);
        if (pathStart == std::string::npos || !IsLocalHost(rest.substr(2, pathStart - 2)))
            return nullptr;
        rest.erase(0, pathStart);
    }
    return FileFromNativePath(fw::PercentEncoding::Decode(rest));
}

bool IsShellBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Appends the inside of a double-quoted part that begins at the position; gives the position
// of its closing quote, npos when it is not closed.
size_t AppendDoubleQuoted(const std::string& word, size_t position, std::string& text) {
    for (size_t i = position; i < word.size(); ++i) {
        if (word[i] == '"') return i;
        // Inside double quotes a backslash escapes only these four characters; before any other it
        // is kept as text, so "a\b" stays a\b.
        const bool escape = word[i] == '\\' && i + 1 < word.size() &&
                            std::string_view("$`\"\\").find(word[i + 1]) != std::string_view::npos;
        if (escape) ++i;
        text += word[i];
    }
    return std::string::npos;
}

// The text of one shell word: quotes removed and escapes resolved. None for a text that is not
// one word (an unquoted blank, an open quote, a trailing backslash).
std::optional<std::string> ShellWordText(const std::string& word) {
    std::string text;
    for (size_t i = 0; i < word.size(); ++i) {
        // Each branch leaves end on the last character it used, or npos for an unfinished part,
        // and the loop goes on behind it. For 'it'\''s' it stops at 3, 5 and 8, adding it, a quote
        // and s; neighbouring parts join into one word.
        size_t end = i;
        if (word[i] == '\'') {
            end = word.find('\'', i + 1);
            if (end != std::string::npos) text.append(word, i + 1, end - i - 1);
        } else if (word[i] == '"') {
            end = AppendDoubleQuoted(word, i + 1, text);
        } else if (word[i] == '\\') {
            end = i + 1 < word.size() ? i + 1 : std::string::npos;
            if (end != std::string::npos) text += word[end];
        } else if (IsShellBlank(word[i])) {
            return std::nullopt;
        } else {
            text += word[i];
        }
        if (end == std::string::npos) return std::nullopt;
        i = end;
    }
    return text;
}

fw::FolderItemRef FileFromShellPath(const std::string& shellPath) {
    const std::optional<std::string> path = ShellWordText(shellPath);
    if (!path || path->find('\0') != std::string::npos) return nullptr;
    return FolderItemExtension::UNIXPathToFolderItemTVX(*path);
}

std::string KindOf(const fw::FolderItemRef& file) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(file->NativePath()));
    const QString comment = QMimeDatabase().mimeTypeForFile(path).comment();
    return comment.isEmpty() ? kUnknown : comment.toStdString();
}

}  // namespace

SmartFolderItemTVXRef SmartFolderItemTVX::Create(const std::string& storedForm) {
    if (storedForm.empty()) return nullptr;
    SmartFolderItemTVXRef reference(new SmartFolderItemTVX());
    const XMLDataRef xml = XMLData::CreateFromString(storedForm, false);
    const bool isXML = xml->Exists();
    if (isXML) {
        reference->LocateRelativeData = xml->GetURLDecodedString("rel_data", "", true);
        reference->LocateURLPath = xml->GetURLDecodedString("url_path", "", false);
        // File names on Linux are bytes, not text: the paths are read back as they were written.
        reference->LocateShellPath = xml->GetURLDecodedString("shell_path", "", true);
        reference->LocatePath = xml->GetURLDecodedString("path", "", true);
        reference->BackupFileName = xml->GetURLDecodedString("backup_file_name", "", false);
        reference->LocateMacBookmarkData = xml->GetURLDecodedString("mac_bookmark_data", "", true);
    } else {
        // Text that is not XML may be a URL, a shell path or a native path, so it is tried as each
        // in turn. "/tmp/a b" is no URL and, having a bare blank, no shell word, but it is read as
        // a native path.
        reference->LocateRelativeData = storedForm;
        reference->LocateURLPath = storedForm;
        reference->LocateShellPath = storedForm;
        reference->LocatePath = storedForm;
    }
    const fw::FolderItemRef file = reference->GetFile();
    // The raw text was only a guess at every form, so it must not remain stored as one. For an
    // existing file, UpdateFromFile then writes the proper forms.
    if (!isXML) {
        reference->LocateRelativeData.clear();
        reference->LocateURLPath.clear();
        reference->LocateShellPath.clear();
        reference->LocatePath.clear();
        reference->LocateMacBookmarkData.clear();
    }
    reference->UpdateFromFile(file);
    return reference;
}

SmartFolderItemTVXRef SmartFolderItemTVX::Create(const fw::FolderItemRef& file) {
    if (!file) return nullptr;
    SmartFolderItemTVXRef reference(new SmartFolderItemTVX());
    reference->UpdateFromFile(file);
    return reference;
}

std::string SmartFolderItemTVX::GetXML() {
    const fw::XmlDocumentRef document = fw::XmlDocument::Make();
    const fw::XmlNode root = document->AppendElement("root");
    // GetFile may return LastFile without touching the forms, so they are refreshed before being
    // written. If no file is found, this does nothing and the old forms are saved, which keeps a
    // later search possible.
    UpdateFromFile(GetFile());
    XMLExtension::SetString(root, "rel_data", LocateRelativeData, true);
    XMLExtension::SetString(root, "url_path", LocateURLPath, true);
    XMLExtension::SetString(root, "shell_path", LocateShellPath, true);
    XMLExtension::SetString(root, "path", LocatePath, true);
    XMLExtension::SetString(root, "backup_file_name", BackupFileName, true);
    XMLExtension::SetString(root, "mac_bookmark_data", LocateMacBookmarkData, true);
    return document->ToXml();
}

// Neither the bookmark data nor the relative data can be resolved here (see the header), so
// the search begins with the URL.
fw::FolderItemRef SmartFolderItemTVX::GetFile() {
    if (LastFile && LastFile->Exists()) return LastFile;
    fw::FolderItemRef found;
    // The calls run in order of preference, and each does nothing once an existing file is found.
    // The result may still be a file that does not exist, so callers that need a real one must
    // test it.
    RestoreFrom(found, LocateURLPath, "Restoring file from URL path", FileFromURL);
    RestoreFrom(found, LocateShellPath, "Restoring file from shell path", FileFromShellPath);
    RestoreFrom(found, LocatePath, "Restoring file from native path", FileFromNativePath);
    UpdateFromFile(found);
    return found;
}

void SmartFolderItemTVX::RestoreFrom(fw::FolderItemRef& found, const std::string& form,
                                     const char* trace,
                                     fw::FolderItemRef (*read)(const std::string&)) const {
    if (found && found->Exists()) return;
    if (form.empty() || form.find('\0') != std::string::npos) return;
    if (GlobalMethods::DebuggingEnabledTVX()) fw::System::DebugLog(trace);
    // A form that cannot be read leaves the earlier candidate in place, while a readable one
    // replaces a candidate that does not exist. If none exists, the last readable form therefore
    // wins.
    if (fw::FolderItemRef file = read(form)) found = file;
}

void SmartFolderItemTVX::UpdateFromFile(const fw::FolderItemRef& file) {
    if (!file) return;
    // A missing file never displaces one already known, but it is accepted as the first, so a
    // reference can be made to a file that does not exist.
    if (!file->Exists() && LastFile) return;
    LastFile = file;
    LocateRelativeData.clear();
    LocateShellPath = ShellPathOf(file->NativePath());
    LocateURLPath = FileURLOf(file->NativePath());
    LocatePath = FolderItemExtension::PathTVX(file, false);
    BackupFileName = file->Name();
}

std::string SmartFolderItemTVX::GetFileDisplayName() {
    if (const fw::FolderItemRef file = GetFile()) return file->DisplayName();
    // Reached only when no form gave a file; a missing file that could still be named has already
    // answered above.
    return BackupFileName.empty() ? kUnknown : BackupFileName;
}

QImage SmartFolderItemTVX::GetFileIcon(int64_t size, const QImage& fallback) {
    const fw::FolderItemRef file = GetFile();
    if (!file || !file->Exists()) return fallback;
    const QImage icon = FolderItemExtension::IconTVX(file, size);
    return icon.isNull() ? fallback : icon;
}

SmartFolderItemTVXRef SmartFolderItemTVX::DuplicateMe() const {
    return SmartFolderItemTVXRef(new SmartFolderItemTVX(*this));
}

bool SmartFolderItemTVX::GetFileExists() {
    const fw::FolderItemRef file = GetFile();
    return file && file->Exists();
}

std::string SmartFolderItemTVX::GetFileKind() {
    const fw::FolderItemRef file = GetFile();
    // Existence is not required here, unlike for the icon: a missing file is still passed to
    // KindOf.
    return file ? KindOf(file) : kUnknown;
}
