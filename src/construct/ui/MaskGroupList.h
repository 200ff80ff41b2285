#pragma once

// The group list of the group dialogs: one "mask:min-max" line per group.

#include <vector>

#include "construct/unt_SelectionEntry.h"

class QListWidget;

namespace pd::ui {

void ShowMaskGroups(QListWidget* list, const std::vector<TMaskGroup>& groups);
// Removes the group of the list's current row; false when no row is current.
bool RemoveCurrentGroup(QListWidget* list, std::vector<TMaskGroup>& groups);

}  // namespace pd::ui
