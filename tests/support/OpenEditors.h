// The watcher editors a test has open.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/OpenWindows.h"
#include "windows/editor/wndWindowWatcher.h"

namespace testsupport {

// The ids of the watchers that the open editors edit, in ascending order.
inline std::vector<int64_t> EditorIds() {
    std::vector<int64_t> ids;
    for (wndWindowWatcher* editor : OpenWindowsOf<wndWindowWatcher>())
        ids.push_back(editor->xThisWatcher->UniqueID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace testsupport
