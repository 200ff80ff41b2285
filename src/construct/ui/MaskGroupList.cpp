#include "construct/ui/MaskGroupList.h"

#include <QListWidget>

namespace pd::ui {

void ShowMaskGroups(QListWidget* list, const std::vector<TMaskGroup>& groups) {
  list->clear();
  for (const auto& g : groups) list->addItem(QString::fromStdString(GroupDanTuoText({g})));
}

bool RemoveCurrentGroup(QListWidget* list, std::vector<TMaskGroup>& groups) {
  const int row = list->currentRow();
  if (row < 0 || row >= static_cast<int>(groups.size())) return false;
  groups.erase(groups.begin() + row);
  ShowMaskGroups(list, groups);
  return true;
}

}  // namespace pd::ui
