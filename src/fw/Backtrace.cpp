/*
 * Records the call stack as raw addresses and turns them into text as a separate step, so that
 * capturing stays cheap. DescribeFrames has the C library resolve the addresses, then passes each
 * line through DemangleSymbolLine, which uses Demangle for the name inside it. Both library calls
 * hand back malloc'ed memory, hence the std::free deleters.
 */
#include "fw/Backtrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace fw {

namespace {

constexpr int kMaxFrames = 128;

// backtrace_symbols gives "module(mangled+offset) [address]": the mangled part is replaced by
// its readable form.
std::string DemangleSymbolLine(const std::string& line) {
    const size_t open = line.find('(');
    const size_t plus = line.find('+', open == std::string::npos ? 0 : open);
    // A frame without a symbol name, such as "app(+0x12a)", has the plus right after the
    // parenthesis and is returned unchanged.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    return line.substr(0, open + 1) + Demangle(mangled.c_str()) + line.substr(plus);
}

}  // namespace

std::vector<void*> CaptureFrames(int skip) {
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // The extra 1 drops CaptureFrames itself: 10 frames with skip 2 leave 7. The minimum turns a
    // skip beyond the stack's depth into an empty result.
    const int first = std::min(count, skip + 1);
    return std::vector<void*>(frames + first, frames + count);
}

std::vector<std::string> DescribeFrames(const std::vector<void*>& frames) {
    std::vector<std::string> lines;
    if (frames.empty()) return lines;
    // The array and its strings are one allocation, so only the array is freed.
    std::unique_ptr<char*, decltype(&std::free)> symbols(
        backtrace_symbols(frames.data(), static_cast<int>(frames.size())), &std::free);
    if (!symbols) return lines;
    for (size_t i = 0; i < frames.size(); ++i) {
        lines.push_back(DemangleSymbolLine(symbols.get()[i]));
    }
    return lines;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

}  // namespace fw
