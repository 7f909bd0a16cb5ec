// The identity of one application: the one a watcher matches, or the one that sent a
// notification.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ProcessInfoTVX {
public:
    std::string BundleID;
    std::string Name;
    int64_t ProcessID = 0;
};

using ProcessInfoRef = std::shared_ptr<ProcessInfoTVX>;
