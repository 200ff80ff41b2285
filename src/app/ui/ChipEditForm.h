#pragma once

// The code grid (`TfraLotCodeChip`: 14 positions x the codes 3, 1, 0 as
// toggles) and the record editor built on it ("投注结果编辑").

#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class TfraLotCodeChip : public QWidget {
  Q_OBJECT

 public:
  explicit TfraLotCodeChip(QWidget* parent = nullptr);

  // Standard notation: one code as itself, several in parentheses in the
  // order 0, 1, 3, none as "#".
  QString GetSelection() const;
  // Either notation; false (and nothing changed) unless it has 14 positions.
  bool SetSelection(const QString& text);
  void Clear();

 signals:
  void changed();

 private:
  QPushButton* codes_[14][3];
};

class TfrmChipEdit : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmChipEdit(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const;
  // Runs the editor on `text`; true with the edited record when accepted.
  static bool Ask(QWidget* parent, QString& text);

 public slots:
  // "确定": a record with an empty position is refused.
  void accept() override;

 private:
  void ShowSummary();

  TfraLotCodeChip* fraCode_;
  QLabel* lblSummary_;
};
