// Drawn results of past issues, as the filters, their assistants and the
// statistics read them from the issue history.
#pragma once

#include <string>
#include <vector>

namespace pd {

struct TDraw {
  std::string issue;   // "2024001"
  std::string result;  // 14 codes
};

// The draws before the current issue.
struct TPastDraws {
  // Results of the drawn issues (at least 13 characters after trimming),
  // oldest first, trimmed.
  std::vector<std::string> drawn;
  // One trimmed result per issue, newest first (0 = the issue just before the
  // current one); empty for an issue not drawn.
  std::vector<std::string> back;
};

}  // namespace pd
