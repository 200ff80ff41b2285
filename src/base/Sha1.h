// SHA-1: the settings database's key is derived with it, and the data
// service names an uploaded file by it. Not for anything that must resist
// forgery.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pd::base {

std::array<std::uint8_t, 20> Sha1(std::string_view data);
// As 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view data);

}  // namespace pd::base
