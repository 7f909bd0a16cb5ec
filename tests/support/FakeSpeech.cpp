/*
 * Puts a small shell script in a temporary folder to stand in for the speech command, then polls
 * the file the script appends to until enough calls have arrived.
 */
#include "support/FakeSpeech.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <filesystem>

namespace testsupport {

FakeSpeech::FakeSpeech() : path_("PATH", dir_.Path().string()) {
    const auto script = dir_.Path() / "spd-say";
    // A call with the arguments -w and hi appends the line "[-w][hi]". The script finds its folder
    // from its own path and uses only shell built-ins, so it needs no other program on PATH.
    WriteFile(script,
              "#!/bin/sh\nline=''\nfor a in \"$@\"; do line=\"$line[$a]\"; done\n"
              "printf '%s\\n' \"$line\" >> \"${0%/*}/spoken\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

// When time runs out the text read last is returned, possibly with fewer lines.
std::string FakeSpeech::Spoken(size_t count) const {
    QElapsedTimer timer;
    timer.start();
    std::string text;
    while (timer.elapsed() < 5000) {
        text = ReadFile(dir_.Path() / "spoken");
        if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
        QThread::msleep(20);
    }
    return text;
}

std::vector<std::string> FakeSpeech::SpokenLines(size_t count) const {
    const std::string text = Spoken(count);
    std::vector<std::string> lines;
    size_t start = 0;
    // Text after the last newline is left out.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace testsupport
