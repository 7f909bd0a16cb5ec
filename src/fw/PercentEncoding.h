// Stands in for the framework's URL encoding and decoding of bytes.
#pragma once

#include <string>

namespace fw::PercentEncoding {

// The value of one hexadecimal digit, -1 for any other character.
int HexDigitValue(char c);
// Letters, digits, "-", ".", "_" and "~": the characters a URL carries as they are.
bool IsUnreserved(unsigned char c);
// Every byte that is not unreserved (nor one of alsoKeep) as "%" and two upper-case digits.
std::string Encode(const std::string& bytes, const std::string& alsoKeep = "");
// Every "%" followed by two hexadecimal digits becomes that byte; all else stays as it is, and
// the bytes are not checked for being text.
std::string Decode(const std::string& text);

}  // namespace fw::PercentEncoding
