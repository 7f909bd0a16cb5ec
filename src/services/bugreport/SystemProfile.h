// The system profile that travels with bug reports: what the build, the machine, the account,
// the process, the memory and the network look like. Every value comes from a provider, so
// tests can give their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fw/Date.h"

namespace BugReporter {

struct NetworkInterfaceFacts {
    std::string ipAddress;
    std::string macAddress;
    std::string subnetMask;
};

struct ExecutableFacts {
    std::string name;
    std::string path;
    double size = 0;
    fw::DateRef modified;
    fw::DateRef created;
};

// Everything the profile shows about the system, gathered at once. Sizes are in bytes.
struct SystemFacts {
    bool sandboxed = false;
    double freeDiskBytes = 0;
    double availableRAM = 0;
    double runtimeMemoryUsed = 0;
    std::string runtimeObjectCount;
    std::string compilerVersion;
    std::string userLibrary;

    std::string computerName;
    std::string shortUsername;
    std::string userName;
    std::string commandLine;
    std::string osName;
    std::string osVersion;
    std::string model;
    std::string hardwareUUID;

    std::optional<ExecutableFacts> executable;

    std::string cpuBrand;
    std::string macAddress;
    std::string machineID;
    int64_t processorCount = 0;

    double physicalRAM = 0;
    double logicalRAM = 0;
    double residentSize = 0;
    double virtualSize = 0;
    double maxResidentSize = 0;
    double pageIns = 0;
    double pageSize = 0;
    int64_t freePages = 0;
    int64_t activePages = 0;
    int64_t inactivePages = 0;
    int64_t wiredPages = 0;

    std::vector<NetworkInterfaceFacts> interfaces;
};

// The detailed profile's extra texts, gathered only for it.
struct DetailedFacts {
    // This program's own lines of the system journal; none when it cannot be read.
    std::optional<std::string> journal;
    // Distribution, kernel, toolkit, session, window manager and screens.
    std::string desktopSummary;
};

struct SystemProfileSource {
    std::function<SystemFacts()> system;
    std::function<DetailedFacts()> detailed;
};

// The text of the profile: seven sections, with `detailed` an eighth. `quiet` is kept for the
// callers' sake: the journal is read without any message to the user either way.
std::string GetSystemProfile(bool detailed, bool quiet);

// "n/a" for none; else the abbreviated date and the long time.
std::string DateString(const fw::DateRef& date);

// The Linux provider.
SystemProfileSource LinuxSystemProfileSource();
// Brings the desktop part of the summary up to date; needs the main thread (workers read the
// last one taken).
void RefreshDesktopSummary();

// Test seam: another provider; none restores the Linux one.
void SetSystemProfileSourceForTesting(std::optional<SystemProfileSource> source);

}  // namespace BugReporter
