// The URL texts of HTTP requests: a form body in URL encoding.
#pragma once

#include <string>

#include "fw/Dictionary.h"

namespace fw::HTTPUrl {

// Names and values percent-escaped (every byte but letters, digits and "-._~"), pairs joined
// by "&".
std::string FormEncoded(const Dictionary& form);

}  // namespace fw::HTTPUrl
