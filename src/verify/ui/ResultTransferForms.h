#pragma once

// The two windows that move bets between the result set and other files: the
// import of a file of 13-match bets ("13场足彩投注结果文件导入") and the match
// choice for the export of chosen matches ("场次选择"), with its frame of 14
// match boxes labelled with the current issue's teams.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// 14 match boxes "chkMatch1".."chkMatch14", each labelled with its team text.
class TfraLotCodeCheck : public QWidget {
  Q_OBJECT

 public:
  explicit TfraLotCodeCheck(QWidget* parent = nullptr);

  void SetTeams(const QStringList& teams);
  // 14 characters, "Y" for a box that is checked, enabled and visible, else "n".
  QString Mask() const;
  void SetAll(bool checked);
  // Checks the boxes of the "Y" positions and clears the others.
  void SetMask(const QString& mask);

 private:
  QCheckBox* checks_[14];
};

class TfrmFieldSelect : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFieldSelect(QWidget* parent = nullptr);

  void SetTeams(const QStringList& teams);
  QString Mask() const;
  // "未选择场次以 # 号补齐" (on by default).
  bool AutoFill() const;
  // Runs the window; true with the mask and the flag when confirmed.
  static bool Ask(QWidget* parent, const QStringList& teams, QString& mask, bool& autoFill);

 private:
  TfraLotCodeCheck* fraCheck_;
  QCheckBox* chkAutoFill_;
};

class TfrmImport13 : public QDialog {
  Q_OBJECT

 public:
  // `folder`: where the file dialog starts.
  explicit TfrmImport13(const QString& folder, QWidget* parent = nullptr);

  QString FileName() const;
  int Position() const;  // 1 to 14
  QString Codes() const;  // the ticked codes among "0", "1", "3"

 public slots:
  // Refuses a missing file or no ticked code with the program's messages.
  void accept() override;

 private:
  void Browse();

  QString folder_;
  QLineEdit* edtFile_;
  QComboBox* cbxPosition_;
  QCheckBox* chkCodes_[3];
};
