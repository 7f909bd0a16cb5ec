/*
 * Gives tests private folders and environment values through objects that undo their change when
 * destroyed, plus helpers that read and write whole files. TempHome combines the two: its folder
 * member is declared first, so the variables are restored before the folder is removed.
 */
#include "support/TestEnv.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvanel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // The old value is copied before the change, as setenv may invalidate the pointer from getenv.
    // An unset variable leaves previous_ empty, which differs from one set to an empty text.
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    if (value)
        setenv(name_.c_str(), value->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedTimeZone::ScopedTimeZone(const std::string& tz) {
    env_.emplace("TZ", tz);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    // TZ must be back before tzset reads it again, or the C library would keep the test's zone.
    env_.reset();
    tzset();
}

TempHome::TempHome()
    : home_("HOME", dir_.Path().string()),
      config_("XDG_CONFIG_HOME", (dir_.Path() / ".config").string()),
      data_("XDG_DATA_HOME", (dir_.Path() / ".local/share").string()),
      state_("XDG_STATE_HOME", (dir_.Path() / ".local/state").string()) {}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::filesystem::path MakeBundle(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path bundle = folder / (name + ".app");
    WriteFile(bundle / "Contents" / "MacOS" / name, "#!/bin/sh\n");
    return bundle;
}

}  // namespace testsupport
