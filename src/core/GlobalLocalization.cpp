#include "core/GlobalLocalization.h"

#include <cstddef>
#include <optional>

namespace GlobalLocalization {

namespace {

struct Placeholder {
    size_t digits;  // how many digits after the "^" belong to it
    size_t index;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The placeholder whose "^" stands at text[at]: the longest run of the digits after it that is
// the index of a given value, written as a plain decimal ("^01" is index 0 followed by "1").
std::optional<Placeholder> PlaceholderAt(const std::string& text, size_t at, size_t count) {
    const bool leadingZero = at + 1 < text.size() && text[at + 1] == '0';
    std::optional<Placeholder> found;
    size_t index = 0;
    for (size_t i = at + 1; i < text.size() && IsDigit(text[i]); ++i) {
        index = index * 10 + static_cast<size_t>(text[i] - '0');
        if (index >= count) break;
        found = Placeholder{i - at, index};
        if (leadingZero) break;
    }
    return found;
}

}  // namespace

// Every placeholder is filled in one pass over the original text, so a value that itself holds
// "^1" is copied as it stands and never filled in turn.
std::string LocalizeTVX(const std::string& text, const std::vector<std::string>& values) {
    if (values.empty()) return text;
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        const auto placeholder =
            text[i] == '^' ? PlaceholderAt(text, i, values.size()) : std::nullopt;
        if (placeholder) {
            result += values[placeholder->index];
            i += 1 + placeholder->digits;
        } else {
            result += text[i++];
        }
    }
    return result;
}

}  // namespace GlobalLocalization
