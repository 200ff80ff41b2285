#pragma once

// The configuration window of the program-wide settings (section "SYSTEM" of
// "zc.ini"). Every value goes through pd::base::LoadConfig / SaveConfig; the
// secret settings are neither shown nor written here.

#include <QDialog>

#include "base/Config.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace pd {
class TExtIniFile;
}

class TfrmBaseConfig : public QDialog {
  Q_OBJECT

 public:
  // Reads every setting from `ini`, which must outlive the window.
  explicit TfrmBaseConfig(pd::TExtIniFile& ini, QWidget* parent = nullptr);
  ~TfrmBaseConfig() override;

  // The settings as the controls show them; the secrets as they were loaded.
  pd::base::TConfig ControlsConfig() const;

  // The help topic of "帮 助"; 0 for none.
  virtual int HelpTopic() const { return 0; }

 public slots:
  // "应 用": writes every setting and announces the new values. On a failed
  // write the user is told and false comes back.
  bool Apply();
  // "选择": the folder picker for the user folder.
  void ChooseFolder();

 signals:
  // After "应 用" wrote the settings: the program refreshes its in-memory values.
  void applied(const pd::base::TConfig& config);
  void helpRequested(int topic);

 private:
  void BuildBetPage(QWidget* page);
  void BuildNetworkPage(QWidget* page);
  void ShowConfig(const pd::base::TConfig& config);
  void UpdateEnabled();

  pd::TExtIniFile& ini_;
  pd::base::TConfig loaded_;

  QTabWidget* pageConfig_;
  QCheckBox* chkShowExceed_;
  QLineEdit* edtDefaultChipDir_;
  QLineEdit* edtRemovableDir_;
  QPushButton* btnSelectDir_;
  QCheckBox* chkShowChipInfo_;
  QCheckBox* chkShowFltInfo_;
  QCheckBox* chkAutoLoadProj_;
  QCheckBox* chkReDo_;
  QSpinBox* edtRedoTimes_;
  QRadioButton* rdbClearYes_;
  QRadioButton* rdbClearNo_;
  QRadioButton* rdbClearAsk_;
  QRadioButton* rdbUseSysProxy_;
  QRadioButton* rdbNotUseProxy_;
  QRadioButton* rdbUseProxy_;
  QLabel* lblProxyIP_;
  QLineEdit* edtProxyIP_;
  QLabel* lblProxyPort_;
  QLineEdit* edtProxyPort_;
  QCheckBox* chkAutoUpdate_;
  QLineEdit* edtDataServer_;
  QLineEdit* edtDataServer2_;
  QLineEdit* edtFeedPublicKey_;
  QCheckBox* chkAllowPlainHttp_;
};

// The window the program opens from "系统设置".
class TfrmConfig : public TfrmBaseConfig {
  Q_OBJECT

 public:
  explicit TfrmConfig(pd::TExtIniFile& ini, QWidget* parent = nullptr);
  ~TfrmConfig() override;

  int HelpTopic() const override { return 2003; }
};
