// Small text helpers every reader of the program's texts shares.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace pd {

// Without blanks, tabs and line breaks at either end.
inline std::string_view TrimBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Without any control character or blank at either end, as the file readers
// have always read lines.
inline std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// A whole trimmed text as a 32-bit decimal number, an optional sign first.
inline bool ToInt32(std::string_view text, int32_t& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

}  // namespace pd
