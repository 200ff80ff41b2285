// A small matrix library for tests: shape 4 triples gets real designs, every
// other shape of up to four positions all its words.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "construct/unt_MatrixFile.h"

namespace pd::test {

// A code from the values of ranks 1, 2, ...
inline uint32_t Code(std::initializer_list<int> values) {
  uint32_t code = 0;
  int r = 1;
  for (int v : values) code |= static_cast<uint32_t>(v) << (2 * r++ - 2);
  return code;
}

// Every word of a shape: a design that covers with any number of misses.
inline std::vector<uint32_t> AllWords(int d, int t) {
  std::vector<uint32_t> words{0};
  for (int r = 1; r <= t + d; ++r) {
    std::vector<uint32_t> next;
    for (uint32_t w : words)
      for (int v = 1; v <= (r <= t ? 3 : 2); ++v) next.push_back(w | static_cast<uint32_t>(v) << (2 * r - 2));
    words = next;
  }
  return words;
}

// The ternary Hamming code of length 4 (perfect for one miss): (a, b, a+b, a+2b).
inline std::vector<uint32_t> Hamming4() {
  std::vector<uint32_t> words;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) words.push_back(Code({a + 1, b + 1, (a + b) % 3 + 1, (a + 2 * b) % 3 + 1}));
  return words;
}

inline bool WriteLibrary(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const std::vector<uint32_t> constants{Code({1, 1, 1, 1}), Code({2, 2, 2, 2}), Code({3, 3, 3, 3})};
  for (int kind : {3, 2, 1}) {
    std::vector<TMatrixDesign> designs;
    for (int d = 0; d <= 4; ++d)
      for (int t = 0; d + t <= 4; ++t)
        designs.push_back({d, t, d == 0 && t == 4 ? (kind == 3 ? Hamming4() : constants) : AllWords(d, t)});
    std::string message;
    if (!WriteMatrixFile(folder + "/" + MatrixFileName(kind), kind, designs, message)) return false;
  }
  return true;
}

}  // namespace pd::test
