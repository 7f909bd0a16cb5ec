// Stands in for the framework's file reference: a path that may name an item that does not
// exist; lookups hand back such a reference and leave the existence test to the caller.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "fw/Object.h"

namespace fw {

class FolderItem;
using FolderItemRef = std::shared_ptr<FolderItem>;

class FolderItem : public Object {
public:
    explicit FolderItem(std::filesystem::path path);
    static FolderItemRef Make(const std::filesystem::path& path) {
        return std::make_shared<FolderItem>(path);
    }

    const std::filesystem::path& Path() const { return path_; }
    std::string NativePath() const { return path_.string(); }
    std::string Name() const;
    std::string DisplayName() const { return Name(); }
    bool Exists() const;
    bool IsFolder() const;
    // The folder that holds the item; none for the root.
    FolderItemRef Parent() const;
    // The item of that name inside this folder (it need not exist).
    FolderItemRef Child(const std::string& name) const;

private:
    std::filesystem::path path_;
};

}  // namespace fw
