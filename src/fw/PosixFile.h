// File operations on POSIX descriptors with errno results (0 on success), for the writers that
// must never leave a half-written file where a complete one stood.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string_view>

namespace fw::PosixFile {

// Writes every byte, retrying after signals and short writes.
int WriteAll(int fd, std::string_view bytes);

// Makes the folder's entries (a rename, a new name) survive a crash. File systems that cannot
// sync a folder count as success.
int SyncFolder(const std::filesystem::path& folder);

// A complete, synced new file at the path, made with the mode (less the umask); EEXIST when the
// name is taken, which is then left alone. On failure no file is left.
int WriteNewFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode);

// A complete, synced temporary file in the folder, named "." + stem + "-XXXXXX" or
// "." + stem + ".XXXXXX" (separator chosen by the caller). `prepare`, when set, runs on the open
// descriptor after the content is written (permissions, ownership) and returns an errno or 0.
// On failure no file is left.
struct TempFile {
    std::filesystem::path path;
    struct stat info {};
};
int WriteTempFile(const std::filesystem::path& folder, const std::string& namePrefix,
                  std::string_view bytes, const std::function<int(int fd)>& prepare,
                  TempFile& result);

// Replaces the file with the bytes so that readers see the old content or the new, never a part:
// a temporary file beside it, synced, renamed over it, then the folder synced. The written file's
// status goes to `written` when given. On failure the old file stays and no temporary is left.
int ReplaceAtomically(const std::filesystem::path& file, std::string_view bytes,
                      const std::function<int(int fd)>& prepare, struct stat* written = nullptr);

// The temporary names that ReplaceAtomically uses for the file: "." + name + "." + 6 characters.
bool IsReplacementTemporary(const std::filesystem::path& file, const std::string& name);

}  // namespace fw::PosixFile
