/*
 * Wraps a path that is normalised once, on construction and by its text alone, and asks the disk
 * only in Exists and IsFolder.
 */
#include "fw/FolderItem.h"

#include <system_error>

namespace fw {

FolderItem::FolderItem(std::filesystem::path path) : path_(std::move(path).lexically_normal()) {
    // A folder path keeps no trailing separator, so its name is its last component.
    std::string s = path_.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    path_ = s;
}

std::string FolderItem::Name() const {
    return path_.filename().string();
}

bool FolderItem::Exists() const {
    // With an error code, a failed query answers false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path_, ec);
}

bool FolderItem::IsFolder() const {
    std::error_code ec;
    return std::filesystem::is_directory(path_, ec);
}

FolderItemRef FolderItem::Parent() const {
    // The parent path of "/" is "/" itself, and a bare relative name has none.
    if (!path_.has_parent_path() || path_.parent_path() == path_) return nullptr;
    return Make(path_.parent_path());
}

FolderItemRef FolderItem::Child(const std::string& name) const {
    return Make(path_ / name);
}

}  // namespace fw
