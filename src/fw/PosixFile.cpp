/*
 * Writes whole files through descriptors and hands failures back as errno values. Both ways of
 * making a file, under a given name or a random one, end in FinishNewFile, which writes, syncs and
 * closes it, or removes it. ReplaceAtomically renames a finished temporary over the target, then
 * syncs the folder so that the rename itself lasts.
 */
#include "fw/PosixFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>

namespace fw::PosixFile {

namespace fs = std::filesystem;

namespace {

// mkostemp's random part.
constexpr size_t kRandomLength = 6;

// Fills the new file open on fd, runs prepare, syncs and closes it; on failure the file is
// removed. The status goes to info when given.
int FinishNewFile(int fd, const fs::path& file, std::string_view bytes,
                  const std::function<int(int fd)>& prepare, struct stat* info) {
    // The first failure is kept and the steps after it are skipped. prepare runs before fsync so
    // that its changes are synced too, and before fstat so that info shows them.
    int error = WriteAll(fd, bytes);
    if (error == 0 && prepare) error = prepare(fd);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (error == 0 && info != nullptr && fstat(fd, info) != 0) error = errno;
    // close runs even after a failure, but its own error counts only when nothing failed earlier.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) unlink(file.c_str());
    return error;
}

}  // namespace

int WriteAll(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        // A count of zero makes no progress, so it ends the loop instead of repeating for ever.
        if (count == 0) return EIO;
        written += static_cast<size_t>(count);
    }
    return 0;
}

int SyncFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // fsync gives EINVAL where syncing is not supported. The result is stored before close can
    // change errno.
    const int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    return error;
}

int WriteNewFile(const fs::path& file, std::string_view bytes, mode_t mode) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    return FinishNewFile(fd, file, bytes, nullptr, nullptr);
}

int WriteTempFile(const fs::path& folder, const std::string& namePrefix, std::string_view bytes,
                  const std::function<int(int fd)>& prepare, TempFile& result) {
    std::string pattern = (folder / (namePrefix + std::string(kRandomLength, 'X'))).string();
    // mkostemp overwrites the X's in pattern with the name it chose.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    if (const int error = FinishNewFile(fd, pattern, bytes, prepare, &result.info); error != 0)
        return error;
    result.path = pattern;
    return 0;
}

int ReplaceAtomically(const fs::path& file, std::string_view bytes,
                      const std::function<int(int fd)>& prepare, struct stat* written) {
    // The temporary shares the target's folder because rename cannot cross file systems.
    const fs::path folder = file.parent_path();
    TempFile temp;
    if (const int error =
            WriteTempFile(folder, "." + file.filename().string() + ".", bytes, prepare, temp);
        error != 0)
        return error;
    if (rename(temp.path.c_str(), file.c_str()) != 0) {
        const int error = errno;
        unlink(temp.path.c_str());
        return error;
    }
    if (written != nullptr) *written = temp.info;
    return SyncFolder(folder);
}

bool IsReplacementTemporary(const fs::path& file, const std::string& name) {
    const std::string candidate = file.filename().string();
    // For "a.txt" the prefix is ".a.txt." with 7 characters, so a match has exactly 13.
    const std::string prefix = "." + name + ".";
    if (candidate.size() != prefix.size() + kRandomLength || candidate.rfind(prefix, 0) != 0)
        return false;
    for (size_t i = prefix.size(); i < candidate.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(candidate[i]))) return false;
    return true;
}

}  // namespace fw::PosixFile
