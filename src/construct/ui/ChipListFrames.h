#pragma once

// Two selection frames made of lists, one per match:
// - `TfraLotDsChip`: "*" or one code per match, and a list that sets every
//   match at once; its text is the 14 chosen characters ("3*1...").
// - `TfraChipEigen`: "*", "1" or "0" per match (a pattern over the matches);
//   its text is the chosen characters of the visible matches.

#include <QString>
#include <QWidget>

class QComboBox;

class TfraLotDsChip : public QWidget {
  Q_OBJECT

 public:
  explicit TfraLotDsChip(QWidget* parent = nullptr);

  QString Text() const;
  // Takes the first 14 characters that are "*", "3", "1" or "0"; false
  // (nothing changed) when there are fewer.
  bool SetText(const QString& text);

 signals:
  void changed();

 private:
  QComboBox* lists_[14];
  QComboBox* cbxAll_;
};

class TfraChipEigen : public QWidget {
  Q_OBJECT

 public:
  explicit TfraChipEigen(QWidget* parent = nullptr);

  // Only the first `count` matches are shown and count (1..14).
  void SetVisibleCount(int count);
  int VisibleCount() const { return visible_; }
  QString Text() const;
  // One character per visible match: "*", "1" or "0"; false (nothing
  // changed) for any other text.
  bool SetText(const QString& text);

 signals:
  void changed();

 private:
  QComboBox* lists_[14];
  int visible_ = 14;
};
