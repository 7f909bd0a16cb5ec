// Stands in for the platform's application bundle: the product's relocatable folder
// X.app/Contents/{Info.plist, MacOS/, Resources/, Frameworks/}.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "fw/PlistValue.h"

namespace platform {

class Bundle {
public:
    explicit Bundle(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The bundle that holds the running executable (…/X.app/Contents/MacOS/exe); none when the
    // executable does not lie in a bundle.
    static std::optional<Bundle> Main();
    // The bundle that holds the given executable, or none.
    static std::optional<Bundle> ForExecutable(const std::filesystem::path& executable);
    // The running executable's path.
    static std::filesystem::path ExecutablePath();

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path ContentsFolder() const { return folder_ / "Contents"; }
    std::filesystem::path ResourcesFolder() const { return ContentsFolder() / "Resources"; }
    std::filesystem::path FrameworksFolder() const { return ContentsFolder() / "Frameworks"; }
    std::filesystem::path InfoPlistFile() const { return ContentsFolder() / "Info.plist"; }

    // A value of the information dictionary (Info.plist), or none.
    fw::PlistValueRef InfoValue(const std::string& key) const;

    // Test seam: the executable that Main() looks at.
    static void SetExecutableForTesting(const std::optional<std::filesystem::path>& executable);

private:
    std::filesystem::path folder_;
};

}  // namespace platform
