#pragma once

// The label of a match position that shows the teams.

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace pd::ui {
// The team label of a position ("lblTeam1".."lblTeam14"): a column is narrow,
// so the label shows the home team over the away team and keeps the whole
// "home VS away" text as its tooltip.
QLabel* NewTeamLabel(QWidget* parent, int position);
void ShowTeamLabel(QLabel* label, const QString& text);
// The 14 texts, "主队 VS 客队" where a text is missing.
QStringList CompleteTeams(const QStringList& teams);
}  // namespace pd::ui
