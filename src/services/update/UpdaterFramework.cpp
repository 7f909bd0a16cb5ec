/*
 * Holds one replaceable loader in a function-local static, built on first use; the default answers
 * null for whatever bundle it is given.
 */
#include "services/update/UpdaterFramework.h"

namespace UpdaterFrameworkLoader {

namespace {
Loader& Installed() {
    static Loader loader = [](const fw::FolderItemRef&) {
        return std::unique_ptr<UpdaterFramework>();
    };
    return loader;
}
}  // namespace

const Loader& Current() {
    return Installed();
}

void SetForTesting(Loader loader) {
    Installed() = std::move(loader);
}

}  // namespace UpdaterFrameworkLoader
