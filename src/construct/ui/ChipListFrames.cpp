#include "construct/ui/ChipListFrames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

QComboBox* PositionList(QWidget* parent, const QStringList& items, const QString& name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->addItems(items);
  list->setMinimumContentsLength(1);
  return list;
}

}  // namespace

TfraLotDsChip::TfraLotDsChip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fraDsChip"));
  const QStringList items = {QStringLiteral("*"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("0")};
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int p = 0; p < 14; ++p) {
    auto* number = new QLabel(QString::number(p + 1), this);
    number->setAlignment(Qt::AlignCenter);
    grid->addWidget(number, 0, p);
    lists_[p] = PositionList(this, items, QStringLiteral("cbxChip%1").arg(p + 1));
    grid->addWidget(lists_[p], 1, p);
    connect(lists_[p], &QComboBox::currentIndexChanged, this, &TfraLotDsChip::changed);
  }
  grid->addWidget(new QLabel(U("全部："), this), 2, 0, 1, 2);
  cbxAll_ = PositionList(this, items, QStringLiteral("cbxChipAll"));
  grid->addWidget(cbxAll_, 2, 2, 1, 2);
  connect(cbxAll_, &QComboBox::activated, this, [this](int index) {
    for (QComboBox* list : lists_) {
      const QSignalBlocker quiet(list);
      list->setCurrentIndex(index);
    }
    emit changed();
  });
}

QString TfraLotDsChip::Text() const {
  QString text;
  for (const QComboBox* list : lists_) text += list->currentText();
  return text;
}

bool TfraLotDsChip::SetText(const QString& text) {
  QString chosen;
  for (const QChar c : text)
    if (QStringLiteral("*310").contains(c) && chosen.size() < 14) chosen += c;
  if (chosen.size() < 14) return false;
  for (int p = 0; p < 14; ++p) {
    const QSignalBlocker quiet(lists_[p]);
    lists_[p]->setCurrentIndex(lists_[p]->findText(chosen.mid(p, 1)));
  }
  emit changed();
  return true;
}

TfraChipEigen::TfraChipEigen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fraChipEigen"));
  const QStringList items = {QStringLiteral("*"), QStringLiteral("1"), QStringLiteral("0")};
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int p = 0; p < 14; ++p) {
    auto* number = new QLabel(QString::number(p + 1), this);
    number->setObjectName(QStringLiteral("lblEigen%1").arg(p + 1));
    number->setAlignment(Qt::AlignCenter);
    grid->addWidget(number, 0, p);
    lists_[p] = PositionList(this, items, QStringLiteral("cbxEigen%1").arg(p + 1));
    grid->addWidget(lists_[p], 1, p);
    connect(lists_[p], &QComboBox::currentIndexChanged, this, &TfraChipEigen::changed);
  }
}

void TfraChipEigen::SetVisibleCount(int count) {
  visible_ = qBound(1, count, 14);
  for (int p = 0; p < 14; ++p) {
    lists_[p]->setVisible(p < visible_);
    if (auto* number = findChild<QLabel*>(QStringLiteral("lblEigen%1").arg(p + 1))) number->setVisible(p < visible_);
  }
  emit changed();
}

QString TfraChipEigen::Text() const {
  QString text;
  for (int p = 0; p < visible_; ++p) text += lists_[p]->currentText();
  return text;
}

bool TfraChipEigen::SetText(const QString& text) {
  if (text.size() != visible_) return false;
  for (const QChar c : text)
    if (!QStringLiteral("*10").contains(c)) return false;
  for (int p = 0; p < visible_; ++p) {
    const QSignalBlocker quiet(lists_[p]);
    lists_[p]->setCurrentIndex(lists_[p]->findText(text.mid(p, 1)));
  }
  emit changed();
  return true;
}
