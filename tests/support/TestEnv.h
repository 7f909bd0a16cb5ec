// Fixtures for tests: a private temporary folder, environment variables set for one test,
// and a time zone set for one test.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable (or unsets it, for none) and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Sets TZ (for example "Europe/Berlin" or "<+01>-1") and restores it afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnv> env_;
};

// A temporary home: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME point into a fresh
// folder for the fixture's lifetime.
class TempHome {
public:
    TempHome();
    const std::filesystem::path& Path() const { return dir_.Path(); }
    std::filesystem::path ConfigHome() const { return dir_.Path() / ".config"; }

private:
    TempDir dir_;
    ScopedEnv home_;
    ScopedEnv config_;
    ScopedEnv data_;
    ScopedEnv state_;
};

// Reads a whole file ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);
// Writes a whole file, creating its folder.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// A minimal application bundle "<name>.app" inside the folder, with its executable (a shell
// script); the bundle's path.
std::filesystem::path MakeBundle(const std::filesystem::path& folder, const std::string& name);

}  // namespace testsupport
