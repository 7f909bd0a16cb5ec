/*
 * Sends log lines to the newest LogCapture, or to syslog and standard error when there is none.
 * One mutex guards the capture pointer, the captured lines and the opening of syslog.
 */
#include "fw/System.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

namespace fw::System {

namespace {

std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

LogCapture* gCapture = nullptr;

}  // namespace

void DebugLog(const std::string& line) {
    std::lock_guard<std::mutex> lock(LogMutex());
    if (gCapture != nullptr) {
        gCapture->lines_.push_back(line);
        return;
    }
    static bool opened = false;
    if (!opened) {
        openlog("Orvanel", LOG_PID, LOG_USER);
        opened = true;
    }
    // The "%s" keeps percent signs in the line from being read as formats.
    syslog(LOG_NOTICE, "%s", line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(LogMutex());
    previous_ = gCapture;
    gCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(LogMutex());
    // Nested captures must end in reverse order, since each puts back the one it found.
    gCapture = previous_;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(LogMutex());
    return lines_;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(LogMutex());
    lines_.clear();
}

}  // namespace fw::System
