// The start-up stages of the program.
#pragma once

namespace Startup {

// The debug flag, taken once from "ShowDebugMenu" at the end of the first stage.
extern bool CachedDebugMode;

// The first start-up stage: the shared random generator and the debug flag.
bool LoadEssentials();

}  // namespace Startup
