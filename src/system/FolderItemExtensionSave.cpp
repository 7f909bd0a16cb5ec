#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>

#include "core/GlobalMethods.h"
#include "fw/MessageBox.h"
#include "fw/PosixFile.h"
#include "fw/Random.h"
#include "fw/System.h"
#include "system/FolderItemExtension.h"

namespace FolderItemExtension {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTempFolderName = "Orvanel";
constexpr const char* kTempPrefix = "TVXTemp-";
constexpr int kTempNameLength = 20;
constexpr std::string_view kTempNameCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kNewFileMode = 0666;

// ---- The private temporary-items folder ----

// Only this user may enter it: a real folder (not a link) that this user owns, closed to others.
bool IsPrivateFolder(const fs::path& folder) {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::optional<fs::path> RuntimeTempFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || !fs::path(runtime).is_absolute()) return std::nullopt;
    const fs::path folder = fs::path(runtime) / kTempFolderName;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!IsPrivateFolder(folder)) return std::nullopt;
    return folder;
}

// Made once per run (and again should it vanish) under the system's temporary folder.
std::optional<fs::path> RunTempFolder() {
    static std::mutex mutex;
    static std::optional<fs::path> made;
    std::lock_guard<std::mutex> lock(mutex);
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return std::nullopt;
    if (made && made->parent_path() == base && IsPrivateFolder(*made)) return made;
    std::string pattern = (base / (std::string(kTempFolderName) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    made = fs::path(pattern);
    return made;
}

// ---- Temporary names ----

fw::Random& NameRandom() {
    if (GlobalMethods::MasterRandom) return *GlobalMethods::MasterRandom;
    // Before start-up has made the shared generator: a private one from the entropy source.
    static fw::Random early;
    return early;
}

std::string DrawTempName(const std::string& extension) {
    fw::Random& random = NameRandom();
    std::string name = kTempPrefix;
    for (int i = 0; i < kTempNameLength; ++i) {
        name += kTempNameCharacters[static_cast<size_t>(random.InRange(0, 35))];
    }
    return extension.empty() ? name : FileNameWithNewExtension(name, extension);
}

bool CanEndName(const std::string& extension) {
    return extension.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool IsUsableFolder(const fw::FolderItemRef& folder) {
    return folder && folder->IsFolder();
}

// A name that nothing holds, not even a dangling link; none when the folder cannot be searched.
fw::FolderItemRef FreeCandidate(const fw::FolderItem& folder, const std::string& extension) {
    for (;;) {
        fw::FolderItemRef candidate = folder.Child(DrawTempName(extension));
        struct stat info {};
        if (lstat(candidate->Path().c_str(), &info) == 0) continue;
        return errno == ENOENT ? candidate : nullptr;
    }
}

struct TempStream {
    fw::FolderItemRef file;
    fw::BinaryStream stream;
};

// A new private file of a free name in the folder, open for writing; none when the folder
// cannot be searched. Throws fw::IOException when the file cannot be made.
std::optional<TempStream> CreateTempStream(const fw::FolderItem& folder,
                                           const std::string& extension) {
    for (;;) {
        fw::FolderItemRef candidate = FreeCandidate(folder, extension);
        if (!candidate) return std::nullopt;
        try {
            return TempStream{
                candidate, fw::BinaryStream::CreateExclusive(candidate->Path(), kPrivateFileMode)};
        } catch (const fw::IOException& error) {
            // Someone took the name since it was drawn: draw another.
            if (error.ErrorNumber() != EEXIST) throw;
        }
    }
}

int RemoveFile(const fs::path& path) {
    if (const int fault = fw::BinaryStream::InjectedFault("unlink"); fault != 0) return fault;
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

void Discard(TempStream& temp) {
    try {
        temp.stream.Close();
    } catch (const fw::IOException&) {
        // The file is removed next; its close no longer matters.
    }
    RemoveFile(temp.file->Path());
}

// ---- Reporting ----

std::string Paragraphs(const std::string& first, const std::string& second) {
    return first + "\n\n" + second;
}

void Report(bool quiet, const std::string& text) {
    if (quiet)
        fw::System::DebugLog(text);
    else
        fw::MsgBox(text);
}

std::string WriteErrorMessage(const fw::IOException& error) {
    return Paragraphs("There was en error writing to the destination file.",
                      "Error Number: " + std::to_string(error.ErrorNumber()) + "\n" +
                          "Error Message: " + error.what());
}

std::string CopyErrorMessage(int errorNumber, const fw::FolderItemRef& tempFile,
                             const fw::FolderItemRef& destination) {
    return Paragraphs(
        Paragraphs("Failed to copy temporary file to destination file.",
                   RetrieveFolderItemErrMsg(ErrorCodeForErrno(errorNumber), false)),
        "From: " + PathTVX(tempFile, false) + "\n" + "To: " + PathTVX(destination, false));
}

std::string OldDestinationMessage(int errorNumber, const fw::FolderItemRef& destination) {
    return Paragraphs(Paragraphs("Failed to delete pre-existing destination file.",
                                 RetrieveFolderItemErrMsg(ErrorCodeForErrno(errorNumber), false)),
                      PathTVX(destination, false));
}

// ---- Replacing the destination ----

struct Attributes {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// Saving through a link replaces the file that the link names, so the link stays a link.
fs::path ReplacementTarget(const fw::FolderItem& destination) {
    std::error_code ec;
    if (!fs::is_symlink(destination.Path(), ec)) return destination.Path();
    const fs::path target = fs::canonical(destination.Path(), ec);
    return ec ? destination.Path() : target;
}

// The old file's attributes, none when there is no old file; errorNumber is set on failure.
std::optional<Attributes> OldAttributes(const fs::path& target, int& errorNumber) {
    errorNumber = 0;
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) errorNumber = errno;
        return std::nullopt;
    }
    return Attributes{static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Umask:") {
            std::string value;
            status >> value;
            return static_cast<mode_t>(std::stoul(value, nullptr, 8));
        }
    }
    return 022;
}

int ChangeOwner(int fd, uid_t owner, gid_t group) {
    if (const int fault = fw::BinaryStream::InjectedFault("fchown"); fault != 0) return fault;
    return fchown(fd, owner, group) == 0 ? 0 : errno;
}

// The old file's owner, group and permissions; when the group cannot be carried over, the
// group gets no access, so that nobody gains access that the old file did not give.
void CarryOver(int fd, const Attributes& old) {
    mode_t mode = old.mode;
    if (ChangeOwner(fd, old.owner, old.group) != 0 &&
        ChangeOwner(fd, static_cast<uid_t>(-1), old.group) != 0)
        mode &= ~static_cast<mode_t>(070);
    if (fw::BinaryStream::InjectedFault("fchmod") == 0) fchmod(fd, mode);
}

// A file new to its folder gets the mode that any newly made file of the user would get.
void ApplyAttributes(const fs::path& file, const std::optional<Attributes>& old) {
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (old)
        CarryOver(fd, *old);
    else if (fw::BinaryStream::InjectedFault("fchmod") == 0)
        fchmod(fd, kNewFileMode & ~CurrentUmask());
    close(fd);
}

int RenameOver(const fs::path& from, const fs::path& to) {
    if (const int fault = fw::BinaryStream::InjectedFault("rename"); fault != 0) return fault;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Makes the rename itself survive a crash.
void SyncFolder(const fs::path& folder) {
    if (fw::BinaryStream::InjectedFault("fsync") == 0) fw::PosixFile::SyncFolder(folder);
}

bool SameFolder(const fs::path& first, const fs::path& second) {
    std::error_code ec;
    return fs::absolute(first.parent_path(), ec).lexically_normal() ==
           fs::absolute(second.parent_path(), ec).lexically_normal();
}

// A private copy of the file in the folder, complete on disk. Throws fw::IOException.
fw::FolderItemRef CopyIntoFolder(const fw::FolderItem& source, const fw::FolderItem& folder) {
    fw::BinaryStream in = fw::BinaryStream::Open(source.Path());
    const std::string bytes = in.ReadRemainder();
    in.Close();
    std::optional<TempStream> copy = CreateTempStream(folder, "");
    if (!copy) throw fw::IOException(ENOENT, std::generic_category().message(ENOENT));
    try {
        copy->stream.Write(bytes);
        copy->stream.Sync();
        copy->stream.Close();
    } catch (const fw::IOException&) {
        Discard(*copy);
        throw;
    }
    return copy->file;
}

}  // namespace

fw::FolderItemRef TemporaryItemsFolder() {
    std::optional<fs::path> folder = RuntimeTempFolder();
    if (!folder) folder = RunTempFolder();
    return folder ? fw::FolderItem::Make(*folder) : nullptr;
}

fw::FolderItemRef GetTempFolderItemTVX(bool create, const std::string& extension,
                                       const fw::FolderItemRef& folder) {
    const fw::FolderItemRef where = folder ? folder : TemporaryItemsFolder();
    if (!IsUsableFolder(where) || !CanEndName(extension)) return nullptr;
    if (!create) return FreeCandidate(*where, extension);
    std::optional<TempStream> temp;
    try {
        temp = CreateTempStream(*where, extension);
    } catch (const fw::IOException&) {
        return nullptr;
    }
    if (!temp) return nullptr;
    try {
        temp->stream.Close();
    } catch (const fw::IOException&) {
        RemoveFile(temp->file->Path());
        return nullptr;
    }
    return temp->file;
}

void WriteEncodingBitsTVX(fw::BinaryStream& stream, const fw::Text& text) {
    struct Mark {
        const char* encoding;
        std::string_view bytes;
    };
    static constexpr Mark kMarks[] = {
        {"UTF-8", ""},
        {"UTF-16BE", "\xFE\xFF"},
        {"UTF-16LE", "\xFF\xFE"},
        {"UTF-32BE", std::string_view("\0\0\xFE\xFF", 4)},
        {"UTF-32LE", std::string_view("\xFF\xFE\0\0", 4)},
        {"UTF-16", "\xFF\xFE"},
    };
    if (!text.encoding) return;
    for (const Mark& mark : kMarks) {
        if (!fw::TextEncoding::SameEncoding(*text.encoding, mark.encoding)) continue;
        for (char byte : mark.bytes) stream.WriteUInt8(static_cast<uint8_t>(byte));
        return;
    }
}

bool SaveInfoToFileTVX(const fw::FolderItemRef& destination, const fw::Text& text, bool alert) {
    const bool quiet = !alert;
    if (!destination) {
        Report(quiet, "The destination location could not be found.");
        return false;
    }
    // The new content is written beside the file it replaces, so that one rename puts it there.
    const fw::FolderItemRef folder =
        fw::FolderItem::Make(ReplacementTarget(*destination))->Parent();
    std::optional<TempStream> temp;
    try {
        if (IsUsableFolder(folder)) temp = CreateTempStream(*folder, "");
        if (!temp) {
            if (alert)
                fw::MsgBox(Paragraphs(
                    "Failed to save out file content as the temporary folder could not be found.",
                    "Please report this error to us."));
            return false;
        }
        WriteEncodingBitsTVX(temp->stream, text);
        temp->stream.Write(text.bytes);
        temp->stream.Sync();
        temp->stream.Close();
    } catch (const fw::IOException& error) {
        if (temp) Discard(*temp);
        Report(quiet, WriteErrorMessage(error));
        return false;
    }
    fw::FolderItemRef tempFile = temp->file;
    fw::FolderItemRef target = destination;
    return ApplyTempFile(tempFile, target, quiet);
}

bool ApplyTempFile(fw::FolderItemRef& tempFile, fw::FolderItemRef& destination, bool quiet) {
    if (!destination) {
        Report(quiet, "The destination location could not be found.");
        return false;
    }
    if (!tempFile) {
        Report(quiet, "The source file could not be found.");
        return false;
    }
    const fs::path target = ReplacementTarget(*destination);
    int errorNumber = 0;
    const std::optional<Attributes> old = OldAttributes(target, errorNumber);
    if (errorNumber != 0) {
        Report(quiet, OldDestinationMessage(errorNumber, destination));
        return false;
    }
    fw::FolderItemRef staged = tempFile;
    if (!SameFolder(tempFile->Path(), target)) {
        try {
            staged = CopyIntoFolder(*tempFile, *fw::FolderItem::Make(target.parent_path()));
        } catch (const fw::IOException& error) {
            Report(quiet, CopyErrorMessage(error.ErrorNumber(), tempFile, destination));
            return false;
        }
    }
    ApplyAttributes(staged->Path(), old);
    if (const int failure = RenameOver(staged->Path(), target); failure != 0) {
        if (staged != tempFile) RemoveFile(staged->Path());
        Report(quiet, CopyErrorMessage(failure, tempFile, destination));
        return false;
    }
    SyncFolder(target.parent_path());
    if (staged != tempFile) {
        // The destination already holds the new content: a temporary file left behind is
        // worth a log line, not a failure.
        if (const int failure = RemoveFile(tempFile->Path()); failure != 0) {
            fw::System::DebugLog(
                "Failed to delete temp file: " + std::to_string(ErrorCodeForErrno(failure)) + "(" +
                PathTVX(tempFile, false) + ")");
        }
    }
    destination = fw::FolderItem::Make(destination->Path());
    return true;
}

}  // namespace FolderItemExtension
