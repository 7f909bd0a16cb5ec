#include "platform/loginitems/LoginItems.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "fw/PosixFile.h"
#include "fw/Text.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGroupHeader = "[Desktop Entry]";
constexpr const char* kTargetKey = "X-Orvanel-Target";
constexpr const char* kHiddenKey = "X-Orvanel-Hidden";
constexpr const char* kEntrySuffix = ".desktop";
// Leaves room for "-NNN.desktop" and the temporary file's decoration within 255 bytes.
constexpr size_t kMaxBaseNameLength = 200;
constexpr int kMaxNameAttempts = 1000;

using KeyValues = std::map<std::string, std::string>;

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return "/";
}

// XDG ignores a relative XDG_CONFIG_HOME as invalid.
fs::path ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && fs::path(config).is_absolute()) return config;
    return HomeFolder() / ".config";
}

bool HasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Blanks around a line, a key or a value; the line feed is gone with getline.
constexpr std::string_view kBlanks = " \t\r";

// ---- Desktop Entry values ----

// The general escapes of string values (\s \n \t \r \\); any other backslash stays as it is, so
// that the Exec quoting that follows still sees it.
std::string UnescapeValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

// Readers trim blanks around a value, so blanks at either end are written as \s.
std::string EscapeValue(const std::string& value) {
    const auto firstKept = value.find_first_not_of(' ');
    const auto lastKept = value.find_last_not_of(' ');
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const bool edgeBlank =
            value[i] == ' ' && (firstKept == std::string::npos || i < firstKept || i > lastKept);
        if (edgeBlank)
            out += "\\s";
        else if (value[i] == '\\')
            out += "\\\\";
        else
            out += value[i];
    }
    return out;
}

// One Exec argument, quoted so that no character of the path acts as a field code, a quote, a
// shell expansion or an argument separator.
std::string QuoteExecArgument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
        if (c == '%') out += '%';
    }
    return out + "\"";
}

// The first argument of an (unescaped) Exec value, quotes and %% undone.
std::string ExecProgram(const std::string& exec) {
    std::string program;
    bool quoted = false;
    for (size_t i = exec.find_first_not_of(" \t"); i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\' && i + 1 < exec.size() &&
                   std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
            program += exec[++i];
        } else if (!quoted && (c == ' ' || c == '\t')) {
            break;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            program += exec[++i];
        } else {
            program += c;
        }
    }
    return program;
}

fs::path FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder.front() != '/') continue;
        const fs::path candidate = fs::path(folder) / name;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

fs::path ProgramPath(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') == std::string::npos) return FindInPath(program);
    const fs::path path(program);
    return path.is_absolute() ? path : fs::path();
}

// The keys of the [Desktop Entry] group; the first of repeated keys counts.
KeyValues ReadEntryGroup(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    KeyValues keys;
    bool inGroup = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view trimmed = fw::Trim(line, kBlanks);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (trimmed.front() == '[') {
            inGroup = trimmed == kGroupHeader;
            continue;
        }
        const auto equals = trimmed.find('=');
        if (!inGroup || equals == std::string::npos) continue;
        keys.emplace(fw::Trim(trimmed.substr(0, equals), kBlanks),
                     fw::Trim(trimmed.substr(equals + 1), kBlanks));
    }
    return keys;
}

std::string ValueOf(const KeyValues& keys, const std::string& key) {
    const auto found = keys.find(key);
    return found == keys.end() ? std::string() : UnescapeValue(found->second);
}

std::optional<LoginItem> ReadEntry(const fs::path& file) {
    const KeyValues keys = ReadEntryGroup(file);
    if (ValueOf(keys, "Hidden") == "true") return std::nullopt;
    const fs::path program = ProgramPath(ExecProgram(ValueOf(keys, "Exec")));
    const std::string target = ValueOf(keys, kTargetKey);
    return LoginItem(file, ValueOf(keys, "Name"), target.empty() ? program : fs::path(target),
                     program, ValueOf(keys, kHiddenKey) == "true");
}

// ---- Writing an entry ----

bool IsBundleFolder(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() > 4 && fw::AsciiLowercase(name.substr(name.size() - 4)) == ".app";
}

// What the Exec line starts: a bundle's executable, or a plain file itself; none for a folder
// that is not a bundle.
std::optional<fs::path> ExecutableFor(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_directory(file, ec)) return file;
    if (!IsBundleFolder(file)) return std::nullopt;
    return file / "Contents" / "MacOS" / file.stem();
}

// File-name safe: letters, digits, "-", "_" and "." (not leading); every other character, a
// multi-byte one as a whole, becomes "_".
std::string EntryBaseName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size() && out.size() < kMaxBaseNameLength; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if ((byte & 0xC0) == 0x80) continue;
        const bool safe = std::isalnum(byte) && byte < 0x80;
        const bool punct = byte == '-' || byte == '_' || (byte == '.' && !out.empty());
        out += safe || punct ? static_cast<char>(byte) : '_';
    }
    return out;
}

std::string EntryText(const std::string& displayName, const fs::path& executable,
                      const fs::path& target, bool hidden) {
    std::string text = std::string(kGroupHeader) + "\n";
    text += "Type=Application\n";
    text += "Name=" + EscapeValue(displayName) + "\n";
    text += "Exec=" + EscapeValue(QuoteExecArgument(executable.string())) + "\n";
    text += std::string(kTargetKey) + "=" + EscapeValue(target.string()) + "\n";
    text += std::string(kHiddenKey) + "=" + (hidden ? "true" : "false") + "\n";
    return text;
}

// A complete, synced temporary file in the folder; its name never ends in ".desktop", so a
// leftover is never taken for an entry.
int WriteTempFile(const fs::path& folder, const std::string& baseName, const std::string& bytes,
                  fs::path& tempFile) {
    fw::PosixFile::TempFile temp;
    const int error = fw::PosixFile::WriteTempFile(
        folder, "." + baseName + "-", bytes,
        [](int fd) { return fchmod(fd, 0644) == 0 ? 0 : errno; }, temp);
    if (error == 0) tempFile = temp.path;
    return error;
}

// Moves the file to a name that must still be free; never replaces an entry.
int MoveToFreeName(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the no-replace rename still refuse to link over an existing name.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

// Publishes the temporary file as <base>.desktop, or <base>-2.desktop ... when that is taken.
int PublishEntry(const fs::path& folder, const std::string& baseName, const fs::path& tempFile,
                 fs::path& entryFile) {
    int error = EEXIST;
    for (int n = 1; n <= kMaxNameAttempts && error == EEXIST; ++n) {
        const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
        entryFile = folder / (baseName + suffix + kEntrySuffix);
        error = MoveToFreeName(tempFile, entryFile);
    }
    if (error != 0)
        unlink(tempFile.c_str());
    else
        fw::PosixFile::SyncFolder(folder);
    return error;
}

// Writes the entry into the autostart folder, which is made when missing; the errno or 0.
int WriteEntry(const std::string& baseName, const std::string& text, fs::path& entryFile) {
    const fs::path folder = LoginItems::AutostartFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return ec.value();
    fs::path tempFile;
    const int error = WriteTempFile(folder, baseName, text, tempFile);
    return error != 0 ? error : PublishEntry(folder, baseName, tempFile, entryFile);
}

}  // namespace

LoginItem::LoginItem(fs::path entryFile, std::string displayName, fs::path target, fs::path program,
                     bool hidden)
    : entryFile_(std::move(entryFile)),
      displayName_(std::move(displayName)),
      target_(std::move(target)),
      program_(std::move(program)),
      hidden_(hidden) {}

fw::FolderItemRef LoginItem::Resolve() const {
    if (!target_.is_absolute()) return nullptr;
    std::error_code ec;
    if (!fs::exists(target_, ec)) return nullptr;
    return fw::FolderItem::Make(target_);
}

fs::path LoginItems::AutostartFolder() {
    return ConfigHome() / "autostart";
}

std::vector<LoginItem> LoginItems::Snapshot() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(AutostartFolder(), ec)) {
        std::error_code typeError;
        if (item.path().extension() == kEntrySuffix && item.is_regular_file(typeError))
            files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<LoginItem> entries;
    for (const auto& file : files) {
        if (auto entry = ReadEntry(file)) entries.push_back(std::move(*entry));
    }
    return entries;
}

std::optional<LoginItem> LoginItems::InsertFile(const fw::FolderItemRef& file,
                                                const std::string& name, bool hidden) {
    lastError_ = ENOENT;
    if (file == nullptr || !file->Exists()) return std::nullopt;
    std::error_code ec;
    const fs::path target = fs::absolute(file->Path(), ec).lexically_normal();
    const std::optional<fs::path> executable = ExecutableFor(target);
    const std::string displayName = name.empty() ? target.stem().string() : name;
    lastError_ = ec ? ec.value() : EINVAL;
    if (ec || !executable || HasControlCharacters(target.string()) ||
        HasControlCharacters(displayName))
        return std::nullopt;
    fs::path entryFile;
    lastError_ = WriteEntry(EntryBaseName(displayName),
                            EntryText(displayName, *executable, target, hidden), entryFile);
    if (lastError_ != 0) return std::nullopt;
    return LoginItem(entryFile, displayName, target, *executable, hidden);
}

namespace {
int gRemoveFailure = 0;
}

void LoginItems::SetRemoveFailureForTesting(int error) {
    gRemoveFailure = error;
}

void LoginItems::Remove(const LoginItem& entry) {
    if (gRemoveFailure != 0) {
        lastError_ = gRemoveFailure;
        return;
    }
    lastError_ = unlink(entry.EntryFile().c_str()) == 0 ? 0 : errno;
}

}  // namespace platform
