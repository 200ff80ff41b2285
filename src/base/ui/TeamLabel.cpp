/*
 * Builds the narrow team labels of the 14 match positions. NewTeamLabel makes a TTeamLabel with a
 * smaller font and the placeholder text. ShowTeamLabel splits the text onto two lines and keeps
 * the full text as the tooltip, and the label's own paint elides each line to its width.
 */
#include "base/ui/TeamLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace {

// A team label draws each of its lines elided to the column's width, so a long
// name loses its end rather than both sides.
class TTeamLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Centres the block of lines vertically: with height 40, line height 15 and two lines, the first
  // line starts at y = (40 - 30) / 2 = 5.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics metrics(font());
    const QStringList lines = text().split(QLatin1Char('\n'));
    const int lineHeight = metrics.height();
    int y = (height() - lineHeight * static_cast<int>(lines.size())) / 2;
    for (const QString& line : lines) {
      painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignCenter,
                       metrics.elidedText(line, Qt::ElideRight, width()));
      y += lineHeight;
    }
  }
};

}  // namespace

namespace pd::ui {

QLabel* NewTeamLabel(QWidget* parent, int position) {
  QLabel* label = new TTeamLabel(parent);
  label->setObjectName(QStringLiteral("lblTeam") + QString::number(position + 1));
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  label->setFont(font);
  label->setMinimumWidth(1);
  // An ignored width lets the layout size the column however long the name is; painting then
  // elides it.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  ShowTeamLabel(label, QString::fromUtf8("主队 VS 客队"));
  return label;
}

// Only the first " VS " is split, so "A VS B" shows "A" over "B", and a text without it stays on
// one line.
void ShowTeamLabel(QLabel* label, const QString& text) {
  const QString separator = QStringLiteral(" VS ");
  const qsizetype at = text.indexOf(separator);
  label->setText(at < 0 ? text : text.left(at) + QLatin1Char('\n') + text.mid(at + separator.size()));
  label->setToolTip(text);
}

QStringList CompleteTeams(const QStringList& teams) {
  QStringList texts;
  for (int p = 0; p < 14; ++p)
    texts << (p < teams.size() && !teams[p].isEmpty() ? teams[p] : QString::fromUtf8("主队 VS 客队"));
  return texts;
}

}  // namespace pd::ui
