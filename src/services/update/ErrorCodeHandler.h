// The texts for the HTTP socket's error codes: a title line, two line ends and an explanation.
#pragma once

#include <cstdint>
#include <string>

namespace ErrorCodeHandler {

// Empty for 101, 102 and 104; "Unknown Socket Error" with the code for codes not listed.
std::string GetSocketErrorMsg(int64_t code);

}  // namespace ErrorCodeHandler
