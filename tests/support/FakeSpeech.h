// A speech command ("spd-say") on a PATH of its own while it lives, that writes each call's
// arguments, bracketed, as one line of the file "spoken" beside it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/TestEnv.h"

namespace testsupport {

class FakeSpeech {
public:
    FakeSpeech();

    // The file's text once it holds `count` lines (waits up to five seconds).
    std::string Spoken(size_t count) const;
    // The same, line by line.
    std::vector<std::string> SpokenLines(size_t count) const;

private:
    TempDir dir_;
    ScopedEnv path_;
};

}  // namespace testsupport
