#pragma once

// "冷号注水": the cold codes on a selection grid and how many of them a bet may
// hold; the text is "cold selection:min-max".

#include <QDialog>
#include <QString>

class QComboBox;
class TfraLotFsChip;

class TfrmCoolImmit : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCoolImmit(QWidget* parent = nullptr);
  ~TfrmCoolImmit() override;

  // The grid starts from the selection ("#" read as every code); a saved text
  // whose ":" stands after position 13 then replaces grid and limits.
  void Setup(const QString& selection, const QString& saved);
  QString Text() const;

  static bool Ask(QWidget* parent, const QString& selection, QString& text);

 private:
  TfraLotFsChip* fraCool_;
  QComboBox* cbxMin_;
  QComboBox* cbxMax_;
};
