// The maker's other installed applications: every preference domain of the user that starts
// with the maker's prefix names one, and its desktop entry "<domain>.desktop" says how to start
// it. The running program's own entry is left out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace MakerApplications {

inline constexpr const char* kMakerPrefix = "com.tarvexsw";

struct Application {
    std::string domain;                // the preference domain (the bundle identifier)
    std::string name;                  // the entry's Name
    std::string iconName;              // the entry's Icon
    std::vector<std::string> command;  // the entry's Exec, split, field codes removed
};

// The user's preference domains: the plist files of the preferences folder, without ".plist".
std::vector<std::string> PreferenceDomains();

// The maker's applications among the domains, each once (case ignored), sorted by name (case
// ignored); a domain without a launchable desktop entry and the running program are skipped.
std::vector<Application> Find(const std::vector<std::string>& domains,
                              const std::filesystem::path& ownExecutable);

// The Exec value split by the Desktop Entry rules: blanks separate arguments, double quotes
// group them with \" \` \$ \\ escaped, "%%" is "%", and the field codes are dropped. Empty for
// a value that does not split (an open quote).
std::vector<std::string> SplitExec(const std::string& exec);

// Starts the application (no shell); false when it could not be started.
bool Launch(const Application& application);

}  // namespace MakerApplications
