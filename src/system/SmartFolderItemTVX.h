// A persistent file reference: remembers a file in several forms of its location, stores them
// as a small XML document, and finds the file again from that text in a later run.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

#include "fw/FolderItem.h"

class SmartFolderItemTVX;
using SmartFolderItemTVXRef = std::shared_ptr<SmartFolderItemTVX>;

// The stored form is the XML text of a document whose root element "root" holds, in this order,
// "rel_data", "url_path", "shell_path", "path", "backup_file_name" and "mac_bookmark_data",
// each with its field percent-encoded.
//
// Linux has neither alias records nor security-scoped bookmarks: LocateRelativeData and
// LocateMacBookmarkData keep their places in the stored form but are written empty, and data
// found in them (from another system) is carried along without being used. The file is found
// by its URL, its shell path and its native path, in that order.
class SmartFolderItemTVX {
public:
    virtual ~SmartFolderItemTVX() = default;

    // A reference read from its stored form; none for the empty text. A text that is not XML is
    // taken as a location of every form, and only forms of a file found from it are kept.
    static SmartFolderItemTVXRef Create(const std::string& storedForm);
    // A reference to the file; none for none.
    static SmartFolderItemTVXRef Create(const fw::FolderItemRef& file);

    // The stored form, with the locations of the file as it is found now.
    virtual std::string GetXML();
    // The remembered file while it exists; else the first file that the stored locations give,
    // which need not exist; none when none of them gives one.
    virtual fw::FolderItemRef GetFile();
    // Takes the file's locations, unless the file is missing and one is already remembered.
    virtual void UpdateFromFile(const fw::FolderItemRef& file);
    // The file's display name, else the name it had when last found, else "unknown".
    virtual std::string GetFileDisplayName();
    // The desktop's icon for the file at that size; the fallback when the file is missing or
    // has none. (A QImage until the framework has a picture type.)
    virtual QImage GetFileIcon(int64_t size, const QImage& fallback);
    virtual SmartFolderItemTVXRef DuplicateMe() const;
    virtual bool GetFileExists();
    // The description of the file's type ("plain text document", "folder", ...), "unknown"
    // without a file.
    virtual std::string GetFileKind();

    std::string LocateRelativeData;  // bytes; empty on Linux
    std::string LocateURLPath;
    std::string LocateShellPath;
    std::string BackupFileName;
    std::string LocateMacBookmarkData;  // bytes; empty on Linux
    std::string LocatePath;

private:
    SmartFolderItemTVX() = default;
    void RestoreFrom(fw::FolderItemRef& found, const std::string& form, const char* trace,
                     fw::FolderItemRef (*read)(const std::string&)) const;

    fw::FolderItemRef LastFile;
};
