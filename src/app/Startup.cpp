#include "app/Startup.h"

#include <memory>

#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"

namespace Startup {

bool CachedDebugMode = false;

bool LoadEssentials() {
    GlobalMethods::MasterRandom = std::make_shared<fw::Random>();
    // The store is not loaded yet, so the flag is read straight from the domain.
    CachedDebugMode = CorePreferences::GetPrefsBoolValue("ShowDebugMenu", "", true);
    return true;
}

}  // namespace Startup
