#pragma once

// "28注校验选注": keeps the bets of the current set whose number of one-miss
// neighbours inside the set lies in a range; standard, grouped and fast pages.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QTextBrowser;

namespace pd {
class TChipStream;
class TExtIniFile;
}  // namespace pd

class TfrmValidate26 : public QDialog {
  Q_OBJECT

 public:
  TfrmValidate26(pd::TChipStream& set, pd::TExtIniFile& ini, QWidget* parent = nullptr);

  bool Changed() const { return changed_; }
  // The page shown: 0 standard, 1 grouped, 2 fast.
  void ShowPage(int page);
  QString StatisticsHtml() const;
  // "保存"/"调出": the settings text of the standard and fast pages, or on the
  // grouped page that page's own list (SaveGroupsTo, LoadGroupsFrom).
  bool SaveSettingsTo(const QString& fileName);
  bool LoadSettingsFrom(const QString& fileName);
  // The grouped page's own: its condition list (and the tolerance) as a
  // single-filter file under the caption.
  bool SaveGroupsTo(const QString& fileName);
  bool LoadGroupsFrom(const QString& fileName);

 public slots:
  void Run();             // "开始校验选注"
  void ShowStatistics();  // "结果统计"
  void AddCondition();    // grouped page "添加"
  void done(int result) override;

 private:
  pd::TChipStream& set_;
  pd::TExtIniFile& ini_;
  bool changed_ = false;
  QTabWidget* pages_;
  QCheckBox* chkShot_[14] = {};
  QLineEdit* edtShotA_[14] = {};
  QLineEdit* edtShotB_[14] = {};
  QCheckBox* chkGroup_[14] = {};
  QComboBox* cbxGroupMin_;
  QComboBox* cbxGroupMax_;
  QListWidget* lstGroup_;
  QSpinBox* edtFastMin_;
  QSpinBox* edtFastMax_;
  QTextBrowser* txtStat_;
  QCheckBox* chkTolerance_;
  QComboBox* cbxTolMin_;
  QComboBox* cbxTolMax_;
};
