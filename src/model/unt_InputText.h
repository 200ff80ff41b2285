// How the selection input box treats keys and the text it accepts.
#pragma once

#include <string>
#include <string_view>

namespace pd {

enum class InputKeyAction {
  Pass,     // handled by the edit as is (copy, paste, cut, backspace, codes)
  Comma,    // the key is replaced by ","
  Accept,   // the box is accepted as if OK had been pressed
  Discard,  // the key is dropped
};

// What a typed key does, given the text already in the box. key is the
// character code of the key (13 for Enter, 8 for Backspace, 3 for Ctrl+C).
InputKeyAction InputKeyFor(std::string_view currentText, char32_t key);

// The text the box hands back on acceptance, in standard notation.
std::string NormalizeInputText(std::string_view text);

// Instruction texts the callers put above the box.
extern const char* const kInputSelectionHint;
extern const char* const kInputSingleBetHint;

}  // namespace pd
