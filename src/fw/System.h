// Stands in for the framework's system services: the debug log (syslog and standard error).
#pragma once

#include <string>
#include <vector>

namespace fw::System {

// Writes one line to the system log (identifier "Orvanel") and to standard error.
// Safe to call from any thread.
void DebugLog(const std::string& line);

// While an instance lives, debug-log lines go to it instead of syslog and standard error.
// Tests use it to read what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    void Clear();

private:
    friend void DebugLog(const std::string& line);
    LogCapture* previous_;
    std::vector<std::string> lines_;
};

}  // namespace fw::System
