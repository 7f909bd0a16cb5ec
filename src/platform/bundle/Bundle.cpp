/*
 * Finds the application folder around an executable from the path alone, and reads values from its
 * information dictionary. Main passes ExecutablePath to ForExecutable, and InfoValue opens and
 * parses the file again on each call, so nothing is cached.
 */
#include "platform/bundle/Bundle.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "fw/PlistXml.h"

namespace platform {

namespace {
std::optional<std::filesystem::path> gExecutable;
}

std::filesystem::path Bundle::ExecutablePath() {
    if (gExecutable) return *gExecutable;
    std::error_code ec;
    // On failure this yields an empty path, which ForExecutable then turns into none.
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

std::optional<Bundle> Bundle::Main() {
    return ForExecutable(ExecutablePath());
}

std::optional<Bundle> Bundle::ForExecutable(const std::filesystem::path& executable) {
    const std::filesystem::path macos = executable.parent_path();
    const std::filesystem::path contents = macos.parent_path();
    const std::filesystem::path folder = contents.parent_path();
    // /opt/X.app/Contents/MacOS/exe gives /opt/X.app; the names are compared without looking at
    // the disk.
    if (macos.filename() != "MacOS" || contents.filename() != "Contents" ||
        folder.extension() != ".app")
        return std::nullopt;
    return Bundle(folder);
}

fw::PlistValueRef Bundle::InfoValue(const std::string& key) const {
    std::ifstream in(InfoPlistFile(), std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const fw::PlistValueRef root = fw::PlistXml::Read(bytes.str());
    if (!root || root->GetType() != fw::PlistValue::Type::Dictionary) return nullptr;
    return root->Lookup(key);
}

void Bundle::SetExecutableForTesting(const std::optional<std::filesystem::path>& executable) {
    gExecutable = executable;
}

}  // namespace platform
