#include "system/FolderItemExtension.h"

#include <filesystem>
#include <system_error>

namespace FolderItemExtension {

namespace {

std::filesystem::path NormalPath(const fw::FolderItem& item) {
    std::error_code ec;
    return std::filesystem::absolute(item.Path(), ec).lexically_normal();
}

}  // namespace

bool IsSameFileTVX(const fw::FolderItemRef& first, const fw::FolderItemRef& second) {
    if (first == nullptr || second == nullptr) return false;
    if (NormalPath(*first) == NormalPath(*second)) return true;
    std::error_code ec;
    return first->Exists() && second->Exists() &&
           std::filesystem::equivalent(first->Path(), second->Path(), ec);
}

}  // namespace FolderItemExtension
