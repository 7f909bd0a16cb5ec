/*
 * Keeps one set of callbacks for the whole process, which the setters replace and the three query
 * functions call, each testing first that its callback is there.
 */
#include "core/ShellHooks.h"

#include <utility>

namespace ShellHooks {

namespace {

struct Hooks {
    std::function<std::string()> shortVersion;
    std::function<bool()> debugMode;
    std::function<void()> quit;
};

// The static inside the function is built on first use, so a hook can be installed at any time.
Hooks& Installed() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void SetShortVersion(std::function<std::string()> hook) {
    Installed().shortVersion = std::move(hook);
}

void SetDebugMode(std::function<bool()> hook) {
    Installed().debugMode = std::move(hook);
}

void SetQuit(std::function<void()> hook) {
    Installed().quit = std::move(hook);
}

std::string ShortVersion() {
    return Installed().shortVersion ? Installed().shortVersion() : std::string();
}

bool DebugMode() {
    return Installed().debugMode && Installed().debugMode();
}

void Quit() {
    if (Installed().quit) Installed().quit();
}

}  // namespace ShellHooks
