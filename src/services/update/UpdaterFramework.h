// The interface of an updater framework loaded at run time, and the loader that looks for one in
// the bundle's own Frameworks folder. None ships for Linux: the loader finds nothing there and
// the program's own feed check serves every check.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fw/FolderItem.h"

// A failure reported by the updater framework.
class UpdaterException : public std::runtime_error {
public:
    UpdaterException(std::string name, std::string reason, std::string message,
                     std::vector<std::string> stack)
        : std::runtime_error(message),
          Name(std::move(name)),
          Reason(std::move(reason)),
          Message(std::move(message)),
          Stack(std::move(stack)) {}

    std::string Name;
    std::string Reason;
    std::string Message;
    std::vector<std::string> Stack;
};

// The framework's updater; every call may throw UpdaterException.
class UpdaterFramework {
public:
    virtual ~UpdaterFramework() = default;
    virtual void SetAutomaticallyChecksForUpdates(bool on) = 0;
    virtual void SetUpdateCheckInterval(double seconds) = 0;
    virtual void SetFeedURL(const std::string& url) = 0;
    virtual bool UpdateInProgress() const = 0;
    // A check with the framework's own windows, and a silent one.
    virtual void CheckForUpdates() = 0;
    virtual void CheckForUpdatesInBackground() = 0;
};

namespace UpdaterFrameworkLoader {

// Loads the framework bundle; none when it does not load. May throw UpdaterException.
using Loader = std::function<std::unique_ptr<UpdaterFramework>(const fw::FolderItemRef& bundle)>;

// The loader in use: on Linux no framework format exists, so it loads nothing.
const Loader& Current();
void SetForTesting(Loader loader);

}  // namespace UpdaterFrameworkLoader
