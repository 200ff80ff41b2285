#pragma once

// The program's main window: the selection and construction panel, the
// common filter panel, and the scheme files that carry both.

#include <QString>

#include <memory>
#include <string>

#include "app/ui/MainBaseForm.h"
#include "construct/unt_Chip.h"
#include "filters/engine/unt_ExecuteFilter.h"
#include "filters/engine/unt_Filter_Factory.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmCommPanel;

class TfrmMain : public TfrmMainBase {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The title of the window, also used in error reports.
  static QString Title();

  // Scheme files (".zcp"): section "投注" and the filter sections.
  bool SaveSchemeTo(const QString& fileName);
  bool LoadSchemeFrom(const QString& fileName);

 public slots:
  void InputSelection();  // "输入投注"
  void Construct();       // "投注"
  void Filter();          // "过滤"
  void SaveScheme();      // "保存投注方案"
  void LoadScheme();      // "调出投注方案"

 private:
  void BuildChipPanel();
  void BuildFilterPanel();
  void SelectionChanged();
  // Fills the construction object from the controls (GUI thread).
  void FillChip();
  // Rebuilds the condition list from the panel (GUI thread).
  void FillFactory();

  pd::TChip chip_;
  pd::TFilterFactory factory_;

  QLineEdit* edtChip_;
  QPushButton* btnInput_;
  QLabel* lblChipInfo_;
  QComboBox* cbxChipMode_;
  QLineEdit* edtChipSet_;
  QPushButton* btnChip_;
  TfrmCommPanel* commPanel_;
  QCheckBox* chkTotalErr_;
  QComboBox* cbxTotalErr1_;
  QComboBox* cbxTotalErr2_;
  QPushButton* btnFilter_;
  QLabel* stpChip_;
};
