/*
 * Decides what each key typed into the selection box does and rewrites the accepted text into
 * standard notation. Every separator key becomes a comma until the text holds 13 commas, and the
 * next separator accepts the box; NormalizeInputText then splits on those same separators, so the
 * two agree on what one item is.
 */
#include "model/unt_InputText.h"

#include <algorithm>

namespace pd {

const char* const kInputSelectionHint =
    "请按标准格式输入投注复式，复式场次以括号包含，例如：\r\n"
    "● 0(103)3(01)31(03)10(013)1(03)33\r\n\r\n"
    "或按数字格式输入投注复式，每队进球数间可用逗号、空格、下划线或负号隔开，例如：\r\n"
    "● 310,30,0,31,01,13,3,1,0,3,301,3,01,3\r\n\r\n"
    "提示：按回车键将生成一个逗号分隔符(,)";

const char* const kInputSingleBetHint =
    "请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031";

InputKeyAction InputKeyFor(std::string_view currentText, char32_t key) {
  // Ctrl+C and the control codes of paste and cut.
  if (key == 3 || (key >= 22 && key <= 24)) return InputKeyAction::Pass;
  if (key == 13 || key == ' ' || key == ',' || key == '-' || key == '_') {
    const auto commas = std::count(currentText.begin(), currentText.end(), ',');
    // Thirteen separators make fourteen items: one more finishes the input.
    return commas < 13 ? InputKeyAction::Comma : InputKeyAction::Accept;
  }
  // Backspace and the characters a bet is written with pass: 0, 1, 3, '#' for an empty position,
  // '*' and the brackets; everything else, '2' included, is dropped.
  switch (key) {
    case 8: case '#': case '(': case ')': case '*': case '0': case '1': case '3':
      return InputKeyAction::Pass;
    default:
      return InputKeyAction::Discard;
  }
}

std::string NormalizeInputText(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  std::string work(text);
  // The added comma flushes the last part, so "310,30,0" gives "(310)(30)0", and two separators in
  // a row, such as " ,", give '#'.
  work += ',';

  std::string out;
  std::string part;
  for (char c : work) {
    if (c == ' ' || c == ',' || c == '-' || c == '_') {
      // Each separator ends one part; what follows the last one is dropped.
      if (part.empty())
        out += '#';
      else if (part.size() >= 2 && part.size() <= 4)
        out += "(" + part + ")";
      else
        out += part;
      part.clear();
    } else {
      part += c;
    }
  }
  return out;
}

}  // namespace pd
