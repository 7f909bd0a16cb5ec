// File-system helpers on the framework's file reference: names, paths and locations,
// temporary files and safe saving, text reading with byte-order marks, file error texts,
// size texts, icons, reveal, and the open and save panels.
#pragma once

#include <QImage>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fw/BinaryStream.h"
#include "fw/FolderItem.h"
#include "fw/Text.h"
#include "platform/bundle/Bundle.h"

class QFileDialog;
class QUrl;

namespace FolderItemExtension {

// ---- Names, paths and locations ----

// Extensions carry their leading "." (".txt"); a name that begins with its only "." has none.
std::string FileExtension(const std::string& name);
std::string FileNameWithoutExtension(const std::string& name);
// The name without its extension, cut so that the whole with the new extension stays within
// the 255 bytes a file name may have (cut at a character boundary).
std::string FileNameWithNewExtension(const std::string& name, const std::string& newExtension);

// Walks down from the start by the child names. None when there is no start, a name cannot
// name a child (empty, ".", "..", or holding "/"), or the last item's parent folder does not
// exist; the last item itself need not exist.
fw::FolderItemRef GetSubFolderItemTVX(const fw::FolderItemRef& start,
                                      const std::vector<std::string>& names);
template <std::convertible_to<std::string>... Names>
fw::FolderItemRef GetSubFolderItemTVX(const fw::FolderItemRef& start, const Names&... names) {
    return GetSubFolderItemTVX(start, std::vector<std::string>{std::string(names)...});
}

// With inSupportFolder, the item under the application's own data folder
// ($XDG_DATA_HOME/com.tarvexsw.Orvanel); otherwise the item in the bundle's resources, else
// beside the bundle. The item need not exist; the caller tests it.
fw::FolderItemRef GetLocalSupportFileTVX(bool inSupportFolder,
                                         const std::vector<std::string>& names);
template <std::convertible_to<std::string>... Names>
fw::FolderItemRef GetLocalSupportFileTVX(bool inSupportFolder, const Names&... names) {
    return GetLocalSupportFileTVX(inSupportFolder, std::vector<std::string>{std::string(names)...});
}

// The framework of that name in the bundle's own Contents/Frameworks folder, or none when that
// folder does not exist. Code is never looked for beside the bundle, where others may write.
fw::FolderItemRef GetFramework(const std::string& name);

// The file's native path; with showHomeAsTilde a path inside the real home folder begins with
// "~" instead (whole path components only). Throws fw::NilObjectException for none.
std::string PathTVX(const fw::FolderItemRef& file, bool showHomeAsTilde);

// True when both name the same item: the same path once "." and ".." are resolved, or, when
// both exist, the same file reached another way (a link). Paths differ by case on Linux.
bool IsSameFileTVX(const fw::FolderItemRef& first, const fw::FolderItemRef& second);

// The bundle whose folder the item is. Throws fw::NilObjectException for none.
platform::Bundle BundleTVX(const fw::FolderItemRef& folder);

// A path that begins with "~" as its own component ("~" or "~/...") with the real home folder
// in its place; any other path unchanged.
std::string UNIXPathToAbsoluteTVX(const std::string& posixPath);
// The item at an absolute POSIX path ("~" expanded first); none for any other path.
fw::FolderItemRef UNIXPathToFolderItemTVX(const std::string& posixPath);

// The user's Application Support folder: $XDG_DATA_HOME, else ~/.local/share.
fw::FolderItemRef ApplicationSupportFolder();

// ---- Temporary files and safe save ----

// The private temporary-items folder (mode 0700, owned by the user): under $XDG_RUNTIME_DIR,
// else a folder made for this run under the system's temporary folder. None when neither can
// be had.
fw::FolderItemRef TemporaryItemsFolder();

// A free name "TVXTemp-" + 20 characters of a-z0-9 (+ extension) in the folder, or in the
// temporary-items folder for none. With create, the file is made empty (mode 0600, never
// through a link). None when the folder is unusable or the file cannot be made.
fw::FolderItemRef GetTempFolderItemTVX(bool create, const std::string& extension,
                                       const fw::FolderItemRef& folder);

// Saves the text safely: written whole to a new file beside the destination, then put in the
// destination's place in one step, with the old file's permissions, owner and group. True
// when the destination now holds the text. Failures go to the message box with alert, else
// to the system log.
bool SaveInfoToFileTVX(const fw::FolderItemRef& destination, const fw::Text& text, bool alert);
inline bool SaveInfoToFileTVX(const fw::FolderItemRef& destination, const std::string& text,
                              bool alert) {
    return SaveInfoToFileTVX(destination, fw::Text::UTF8(text), alert);
}

// Writes the byte-order mark of the text's encoding (none for UTF-8 and unnamed encodings).
void WriteEncodingBitsTVX(fw::BinaryStream& stream, const fw::Text& text);

// Puts the temporary file in the destination's place, carrying over the old destination's
// permissions, owner and group; the old content stays until the new one has replaced it.
// On success the destination becomes a fresh reference to the same path. Failures go to the
// system log when quiet, else to the message box.
bool ApplyTempFile(fw::FolderItemRef& tempFile, fw::FolderItemRef& destination, bool quiet);

// ---- Text file reading ----

// Reads the whole file. The encoding of a byte-order mark (which is skipped) labels the text
// unless one is given; line ends become "\n" on request, and the text is made valid UTF-8 on
// request. A failure is always logged, and shown in the message box with alert.
bool ReadContentsSmartTVX(const fw::FolderItemRef& file, fw::Text& text,
                          const std::optional<std::string>& encoding, bool alert,
                          bool normaliseLineEnds, bool ensureUTF8);
// The encoding that the stream's byte-order mark names, leaving the stream after the mark; or,
// without one, UTF-16BE/UTF-16LE guessed from a zero first/second byte; else none. Without a
// mark the stream is left at its start.
std::optional<std::string> ReadEncodingBitsTVX(fw::BinaryStream& stream);
// The bytes from the stream's position to its end, labelled with the encoding when given.
fw::Text ReadRemainderTVX(fw::BinaryStream& stream, const std::optional<std::string>& encoding);

// ---- File-system error texts ----

// The text for a file error code: the short line, and unless firstLineOnly an empty line and
// the explanation (known codes only).
std::string RetrieveFolderItemErrMsg(int64_t code, bool firstLineOnly);
// The error code of a system error number. Numbers outside the table become 10000 + the
// number, so that they never meet the table's own codes.
int64_t ErrorCodeForErrno(int errorNumber);

// ---- Size text, icons and reveal ----

// The size with a unit. Modes: 0 automatic decimal, -1 automatic binary, 1 bytes, 2 KB,
// 3 KiB, 4 MB, 5 MiB, 6 GB, 7 GiB, 8 TB, 9 TiB; other modes give "". A size of -1 gives "--".
std::string FormatFileSize(double size, int64_t mode, bool keepOneDecimal);

// The desktop's icon for the file as a size x size picture with transparency: an application
// bundle's own icon (Info.plist's CFBundleIconFile), else the icon theme's by the file's type;
// a null image when the file does not exist or there is no icon.
// (A QImage until the framework has a picture type.) Throws fw::NilObjectException for none.
QImage IconTVX(const fw::FolderItemRef& file, int64_t size);

// Opens the folder that holds the file in the desktop's file manager; beeps when the file is
// missing, logs and beeps when the desktop refuses.
void RevealTVX(const fw::FolderItemRef& file);

// Test seam: the desktop's URL opener and beep; unset members keep the real ones.
struct DesktopHooks {
    std::function<bool(const QUrl&)> openUrl;
    std::function<void()> beep;
};
void SetDesktopHooksForTesting(DesktopHooks hooks);

// ---- Open and save panels ----

// A file type as the panels read it: one or more extensions separated by ";", each with or
// without its leading ".".
struct FileType {
    std::string Extensions;
};

class FolderDialogOptionsTVX {
public:
    bool AllowMultipleSelection = false;
    bool AllowFolderSelection = true;
    bool AllowFileSelection = true;
    // Linux has no packages (folders shown as one file): no effect.
    bool AllowOpeningPackages = false;
    bool ShowInvisibleFiles = false;
    fw::FolderItemRef StartDirectory;
    std::string Title = "Open";
    std::string Prompt;
    std::vector<FileType> FilterExtensions;
    bool ResolveAliases = true;
    std::string SaveFileName;
};

// The chosen items in the panel's order; empty when the user cancels.
std::vector<fw::FolderItemRef> GetOpenMasterDialogTVX(const FolderDialogOptionsTVX& options);
// The chosen destination, or none when the user cancels.
fw::FolderItemRef GetSaveMasterDialogTVX(const FolderDialogOptionsTVX& options);
// One file to open, or none.
fw::FolderItemRef GetOpenFileTVX(const std::string& title, const std::string& prompt,
                                 const fw::FolderItemRef& startFolder,
                                 const std::vector<FileType>& fileTypes = {});
// A destination to save to, or none.
fw::FolderItemRef GetSaveFileTVX(const std::string& title, const std::string& prompt,
                                 const std::string& proposedName,
                                 const fw::FolderItemRef& startFolder,
                                 const std::vector<FileType>& fileTypes = {});
// The name with every ":", "/" and "\" replaced by "_".
std::string CleanFileName(const std::string& name);

// Test seam: while set, panels are not shown. The hook sees the panel as configured and
// answers for the user: the chosen paths, or none for cancel.
using PanelAnswer = std::optional<std::vector<std::string>>;
void SetPanelHookForTesting(std::function<PanelAnswer(QFileDialog& panel)> hook);

}  // namespace FolderItemExtension
