// File-system helpers on the framework's file reference: names, paths and locations.
#pragma once

#include "fw/FolderItem.h"

namespace FolderItemExtension {

// True when both name the same item: the same path once "." and ".." are resolved, or, when
// both exist, the same file reached another way (a link). Paths differ by case on Linux.
bool IsSameFileTVX(const fw::FolderItemRef& first, const fw::FolderItemRef& second);

}  // namespace FolderItemExtension
