#include "construct/unt_SelectionEntry.h"

#include <memory>
#include <random>

#include "construct/unt_Chip.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_TextUtil.h"

namespace pd {

namespace {

constexpr char kCodes[] = {'0', '1', '3'};

bool IsCode(char c) { return c == '0' || c == '1' || c == '3'; }

}  // namespace

TRandomSource SystemRandomSource() {
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine](int hi) { return std::uniform_int_distribution<int>(0, hi)(*engine); };
}

void TSelectionEntry::SetPosition(int position, std::string_view text) {
  std::string kept;
  for (char c : text)
    if (IsCode(c) && kept.size() < kPlaces) kept += c;
  positions_[position] = kept;
}

void TSelectionEntry::Clear() {
  for (auto& p : positions_) p.clear();
}

bool TSelectionEntry::IsEmpty() const {
  for (const auto& p : positions_)
    if (!p.empty()) return false;
  return true;
}

std::string TSelectionEntry::GetSelection() const {
  std::string out;
  for (const auto& raw : positions_) {
    const std::string p = std::string(TrimBlanks(raw));
    if (p.empty())
      out += '#';
    else if (p.size() > 1)
      out.append("(").append(p).append(")");
    else
      out += p;
  }
  return out;
}

bool TSelectionEntry::SetSelection(std::string_view text) {
  const std::string trimmed = std::string(TrimBlanks(text));
  if (trimmed.empty()) return false;
  const auto items = TAChipFunc::SplitChipItemsToList(trimmed);
  for (std::size_t i = 0; i < items.size() && i < kPositions; ++i) SetPosition(static_cast<int>(i), items[i]);
  return items.size() == kPositions;
}

std::string TSelectionEntry::GetFirstCodes() const {
  std::string out;
  for (const auto& p : positions_) out += p.empty() ? '#' : p[0];
  return out;
}

void TSelectionEntry::ClearAll() {
  for (auto& p : positions_)
    if (p.size() > 1) p.resize(1);
}

void TSelectionEntry::SelectAll() {
  for (auto& p : positions_)
    for (char c : kCodes)
      if (p.find(c) == std::string::npos) p += c;
}

void TSelectionEntry::RandomSelection(const TRandomSource& random) {
  for (auto& p : positions_) {
    int first = random(3);
    while (first == 2) first = random(3);
    p.assign(1, static_cast<char>('0' + first));
    for (int extra = 0; extra < 2; ++extra) {
      const int v = random(4);
      const char c = static_cast<char>('0' + v);
      if ((v == 0 || v == 1 || v == 3) && p.find(c) == std::string::npos) p += c;
    }
  }
}

void TSelectionEntry::ClickPlace(int position, int place, bool rightButton) {
  positions_[position] = ClickedText(positions_[position], place, rightButton);
}

std::string TSelectionEntry::PlaceCode(std::string_view text, int place) {
  if (place < 1 || static_cast<std::size_t>(place) > text.size()) return {};
  return std::string(1, text[place - 1]);
}

std::string TSelectionEntry::ClickedText(std::string_view text, int place, bool rightButton) {
  std::string places[kPlaces];
  for (int l = 1; l <= kPlaces; ++l) places[l - 1] = PlaceCode(text, l);
  if (rightButton) {
    if (place >= 2) places[place - 1].clear();
  } else {
    // The cycle 0, 1, 3, blank without what the earlier places hold.
    std::string cycle[4];
    int n = 0;
    for (char c : kCodes) {
      bool held = false;
      for (int l = 1; l < place; ++l) held = held || places[l - 1] == std::string(1, c);
      if (!held) cycle[n++] = std::string(1, c);
    }
    if (place > 1) cycle[n++] = std::string();
    int current = -1;
    for (int i = 0; i < n; ++i)
      if (cycle[i] == places[place - 1]) current = i;
    places[place - 1] = cycle[(current + 1) % n];
    for (int l = place + 1; l <= kPlaces; ++l) places[l - 1].clear();
  }
  return places[0] + places[1] + places[2];
}

int MaskCount(std::string_view mask) {
  int n = 0;
  for (char c : mask) n += c == 'Y';
  return n;
}

std::string GroupDanTuoText(const std::vector<TMaskGroup>& groups) {
  std::string out;
  for (const auto& g : groups) {
    if (!out.empty()) out += ';';
    out += g.mask + ':' + std::to_string(g.min) + '-' + std::to_string(g.max);
  }
  return out;
}

namespace {

// Groups "mask:min-max" separated by ";": masks of `length` "Y"/"n", limits
// up to the mask's "Y" count (dan-tuo) or up to 14 (overlay).
bool ParseMaskGroups(std::string_view text, size_t length, bool limitByMask, std::vector<TMaskGroup>& groups) {
  groups.clear();
  std::vector<TMaskGroup> parsed;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto semi = rest.find(';');
    const std::string part = std::string(TrimBlanks(rest.substr(0, semi)));
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    if (part.empty()) continue;
    const auto colon = part.find(':');
    if (colon != length) return false;
    TMaskGroup g;
    g.mask = part.substr(0, colon);
    if (g.mask.find_first_not_of("Yn") != std::string::npos) return false;
    if (!ParseCountRange(part.substr(colon + 1), TSelectionEntry::kPositions, g.min, g.max, false)) return false;
    if (g.min > g.max || (limitByMask && g.max > MaskCount(g.mask))) return false;
    parsed.push_back(g);
  }
  groups = std::move(parsed);
  return true;
}

}  // namespace

bool ParseGroupOverlayText(std::string_view text, std::vector<TMaskGroup>& groups) {
  return ParseMaskGroups(text, 3 * TSelectionEntry::kPositions, false, groups);
}

bool ParseGroupDanTuoText(std::string_view text, std::vector<TMaskGroup>& groups) {
  return ParseMaskGroups(text, TSelectionEntry::kPositions, true, groups);
}

std::string ColdImmitText(std::string_view coldSelection, int min, int max) {
  return std::string(coldSelection) + ':' + std::to_string(min) + '-' + std::to_string(max);
}

bool ParseColdImmitText(std::string_view text, std::string& coldSelection, int& min, int& max) {
  const std::string trimmed = std::string(TrimBlanks(text));
  const auto colon = trimmed.find(':');
  if (colon == std::string::npos || colon < TSelectionEntry::kPositions) return false;
  int a = 0, b = 0;
  if (!ParseCountRange(trimmed.substr(colon + 1), 12, a, b, false)) return false;
  coldSelection = trimmed.substr(0, colon);
  min = a;
  max = b;
  return true;
}

std::string ColdImmitStartSelection(std::string_view selection) {
  std::string out;
  for (char c : selection) {
    if (c == '#')
      out += "(013)";
    else
      out += c;
  }
  return out;
}

}  // namespace pd
