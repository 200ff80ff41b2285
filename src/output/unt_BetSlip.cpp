#include "output/unt_BetSlip.h"

#include <xlsxwriter.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "base/TextCodec.h"
#include "model/unt_AChipFunc.h"

namespace pd {

namespace {

// The characters of a UTF-8 text.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string SlipMatchBlock(const std::vector<std::string>& homeVsAway, const std::string& selection) {
  const std::vector<std::string> items = TAChipFunc::SplitChipItemsToList(selection);
  std::string block = "\r\n[本期对阵及用户投注情况]\r\n";
  const size_t n = std::min(homeVsAway.size(), items.size());
  for (size_t m = 0; m < n; ++m) {
    char number[32];
    std::snprintf(number, sizeof number, "[%02zu] ", m + 1);
    // 32 columns as a text editor shows GBK text: a Chinese character takes two.
    std::string line;
    int width = 0;
    for (const std::string& c : Characters(number + homeVsAway[m])) {
      const int w = c.size() == 1 ? 1 : 2;
      if (width + w > 32) break;
      line += c;
      width += w;
    }
    line.append(static_cast<size_t>(32 - width), ' ');
    if (m > 0) block += "\r\n";
    block += line + "\t" + items[m];
  }
  return block;
}

std::string SlipInfoBlock(const std::string& game, const std::string& issue, const std::string& selection,
                          const std::string& time) {
  return "[投注结果信息]\r\n彩票名称：" + game + "\r\n彩票期号：" + issue + "期\r\n投注复式：" + selection +
         "\r\n投注时间: " + time + "\r\n\r\n";
}

std::string PartFileName(const std::string& name, int k) {
  char part[16];
  std::snprintf(part, sizeof part, "_%05d", k);
  // The number goes before the name's own ".txt" (in any case); a folder or an
  // earlier part of the name that holds ".txt" stays as it is.
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.size() >= 4 ? name.size() - 4 : std::string::npos;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".txt") return name.substr(0, dot) + part + name.substr(dot);
  }
  // A name of another extension: the part number goes at the end.
  return name + part;
}

int LinesPerFile(const std::string& typed) {
  int n = 0;
  const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), n);
  return error == std::errc() && end == typed.data() + typed.size() && n > 0 ? n : 200;
}

bool WritePartFiles(const std::vector<std::string>& lines, int n, const std::string& name,
                    std::vector<std::string>& written, std::string& message) {
  written.clear();
  if (n < 1) n = 200;
  for (size_t start = 0; start < lines.size(); start += static_cast<size_t>(n)) {
    std::string text;
    for (size_t i = start; i < lines.size() && i < start + static_cast<size_t>(n); ++i) text += lines[i] + "\r\n";
    const std::string file = PartFileName(name, static_cast<int>(written.size()) + 1);
    if (!base::WriteTextFileGbk(file, text, message)) return false;
    written.push_back(file);
  }
  return true;
}

int TerminalGameId(int gameType) {
  switch (gameType) {
    case 11:
      return 130011;
    case 19:
      return 130019;
    case 33:
      return 110033;
    case 51:
      return 220051;
    case 52:
      return 210053;
    default:
      return 0;
  }
}

bool WriteBetSheet(const std::string& fileName, const std::vector<std::string>& singles,
                   const std::vector<std::string>& multiples, const TSheetInfo& info, std::string& message) {
  // The workbook is built under a temporary name and renamed when complete.
  const std::string temporary = fileName + ".part";
  lxw_workbook* book = workbook_new(temporary.c_str());
  if (book == nullptr) {
    message = "对不起，无法创建文件：" + fileName;
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  constexpr int kMatches = 14;
  lxw_format* small = workbook_add_format(book);
  format_set_font_size(small, 9);
  lxw_format* header = workbook_add_format(book);
  format_set_font_size(header, 9);
  format_set_bg_color(header, 0x00CCFF);
  lxw_format* text = workbook_add_format(book);
  format_set_font_size(text, 9);
  format_set_num_format(text, "@");
  lxw_format* shaded = workbook_add_format(book);
  format_set_font_size(shaded, 9);
  format_set_num_format(shaded, "@");
  format_set_bg_color(shaded, 0xCCFFFF);
  worksheet_set_column(sheet, 0, 0, 6, small);
  worksheet_set_column(sheet, 1, kMatches, 5, small);

  const std::string titles[7] = {"以下投注结果由《澜拓胜负彩》软件提供", "投注结果打印与核对请以彩票销售终端为准",
                                 "请妥善保管您的投注结果",
                                 "彩票期号：" + info.game + " 第" + info.issue + "期，投注复式：" + info.selection, "",
                                 "投注时间：" + info.time, ""};
  for (int row = 0; row < 7; ++row)
    worksheet_merge_range(sheet, static_cast<lxw_row_t>(row), 0, static_cast<lxw_row_t>(row), kMatches,
                          titles[row].c_str(), row == 0 ? header : small);
  worksheet_write_string(sheet, 7, 0, "序号", header);
  for (int m = 1; m <= kMatches; ++m)
    worksheet_write_string(sheet, 7, static_cast<lxw_col_t>(m), ("第" + std::to_string(m) + "位").c_str(), header);

  lxw_row_t row = 8;
  int number = 0;
  const auto writeList = [&](const std::vector<std::string>& list, bool single) {
    for (size_t i = 0; i < list.size(); ++i, ++row) {
      lxw_format* format = i % 2 == 1 ? shaded : text;
      worksheet_set_row(sheet, row, 12, nullptr);
      worksheet_write_number(sheet, row, 0, ++number, format);
      std::vector<std::string> cells;
      if (single)
        for (char c : list[i]) cells.emplace_back(1, c);
      else
        cells = TAChipFunc::SplitChipItemsToList(list[i]);
      for (size_t m = 0; m < cells.size() && m < static_cast<size_t>(kMatches); ++m)
        worksheet_write_string(sheet, row, static_cast<lxw_col_t>(m + 1), cells[m].c_str(), format);
    }
  };
  // Number-notation single lines (with commas) go with the multiples.
  if (!singles.empty() && singles.front().find(',') != std::string::npos) {
    std::vector<std::string> all = multiples;
    all.insert(all.end(), singles.begin(), singles.end());
    writeList(all, false);
  } else {
    writeList(singles, true);
    writeList(multiples, false);
  }
  const lxw_error error = workbook_close(book);
  if (error != LXW_NO_ERROR) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    message = std::string("对不起，电子表格保存失败：") + lxw_strerror(error);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, fileName, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    message = "对不起，电子表格保存失败：" + fileName;
    return false;
  }
  return true;
}

}  // namespace pd
