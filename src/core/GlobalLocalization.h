// Placeholder filling for the program's texts.
#pragma once

#include <string>
#include <vector>

namespace GlobalLocalization {

// Fills "^0", "^1", ... with the given values (the first value is index 0).
std::string LocalizeTVX(const std::string& text, const std::vector<std::string>& values = {});

}  // namespace GlobalLocalization
