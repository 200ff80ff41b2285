#pragma once

// "复式胆注选择": the guarantee of a reduction mode and, for "加胆缩水", the
// matches kept whole ("Y") as a 14-character mask. The text is the guarantee
// ("中14保13", "中14保12", "中14保11"), followed by ":" and the mask when the
// mask is asked for.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;

class TfrmFsKeepSet : public QDialog {
  Q_OBJECT

 public:
  TfrmFsKeepSet(bool withMask, QWidget* parent = nullptr);

  // Loads a saved text; parts that do not parse keep their defaults.
  void SetText(const QString& text);
  QString Text() const;

  // Runs the dialog modally with `text`; on acceptance gives true and the new text.
  static bool Ask(QWidget* parent, bool withMask, QString& text);

 private:
  bool withMask_;
  QComboBox* cbxGuarantee_;
  QGroupBox* grpMask_;
  QCheckBox* checks_[14];
};
