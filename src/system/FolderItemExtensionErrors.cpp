/*
 * Turns file error codes into messages for the user, and system error numbers into those codes.
 * ErrorCodeForErrno maps an errno value through one table, and RetrieveFolderItemErrMsg looks the
 * resulting code up in the other, so the codes in the two tables have to agree. A value that its
 * table lacks still gets a general result.
 */
#include <cerrno>
#include <string>

#include "system/FolderItemExtension.h"

namespace FolderItemExtension {

namespace {

struct ErrorText {
    int64_t code;
    const char* shortText;
    const char* longText;
};

constexpr ErrorText kErrorTexts[] = {
    {-5000, "Access denied (-5000).",
     "The current user does not have the applicable permissions to the file."},
    {-34, "No space left on disk (Code -34).", "The destination disk was full."},
    {-33, "Directory is full (Code -33).", "The destination directory was full."},
    {100, "DestDoesNotExistError (Code 100).",
     "Destination does not exist. CopyFileTo or MoveFileTo."},
    {101, "FileNotFound (Code 101).", "The file was not found."},
    {102, "AccessDenied (Code 102).", "Access was denied."},
    {103, "NotEnoughMemory (Code 103).", "The system has run out of available memory."},
    {104, "FileInUse (Code 104).", "The file is in use."},
    {105, "InvalidName (Code 105).", "Invalid name specified."},
};

struct ErrnoCode {
    int errorNumber;
    int64_t code;
};

constexpr ErrnoCode kErrnoCodes[] = {
    {EACCES, 102},  {EPERM, 102},        {EROFS, 102},  {ENOENT, 101}, {ENOTDIR, 100},
    {ENOSPC, -34},  {EDQUOT, -34},       {EMLINK, -33}, {ENOMEM, 103}, {EBUSY, 104},
    {ETXTBSY, 104}, {ENAMETOOLONG, 105}, {EINVAL, 105},
};

// Error numbers outside the table are shifted clear of the table's own codes.
constexpr int64_t kUnmappedErrnoBase = 10000;

}  // namespace

std::string RetrieveFolderItemErrMsg(int64_t code, bool firstLineOnly) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code != code) continue;
        if (firstLineOnly) return entry.shortText;
        return std::string(entry.shortText) + "\n\n" + entry.longText;
    }
    // Shifted error numbers end here too: 10100 gives "Unknown File System Error (Code 10100).".
    return "Unknown File System Error (Code " + std::to_string(code) + ").";
}

int64_t ErrorCodeForErrno(int errorNumber) {
    for (const ErrnoCode& entry : kErrnoCodes) {
        if (entry.errorNumber == errorNumber) return entry.code;
    }
    // ENETDOWN, 100 on Linux, becomes 10100; unshifted, it would read as a missing destination.
    return kUnmappedErrnoBase + errorNumber;
}

}  // namespace FolderItemExtension
