#pragma once

#include <string>

namespace platform {

// Upper and lower case of UTF-8 text by the C library's Unicode tables
// (one code point to one code point: "straße" upper is "STRAßE"). A capital
// sigma ending a word lowers to the final form. Bytes that are not valid
// UTF-8 pass through unchanged.
std::string toUpperUtf8(const std::string& text);
std::string toLowerUtf8(const std::string& text);

} // namespace platform
