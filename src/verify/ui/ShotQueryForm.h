#pragma once

// "中奖查询": the current result set against an issue's drawn result, with the
// prize level of every single bet that reaches a queried level, the prizes
// added up, and the exports of what was found.

#include <QDialog>
#include <QString>

#include <memory>

#include "verify/unt_ShotQuery.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TfraLotDsChip;

namespace pd {
class TChipStream;
class TdmLottery;
class TExtIniFile;
}  // namespace pd

class TShotQueryModel;

class TfrmShotQuery : public QDialog {
  Q_OBJECT

 public:
  // `dm` may be null (no issue history); `ini` keeps "LastChip".
  TfrmShotQuery(pd::TChipStream& set, pd::TdmLottery* dm, const QString& currentIssue, pd::TExtIniFile& ini,
                QWidget* parent = nullptr);
  ~TfrmShotQuery() override;

  // Where "导出投注结果" proposes its file.
  void SetUserFolder(const QString& folder) { userFolder_ = folder; }
  QString Code() const;
  void SetCode(const QString& code);
  const pd::TShotQuery& Query() const { return query_; }

  // The file forms of the two exports; messages as the menu gives them.
  bool ExportResultTo(const QString& fileName);
  bool ExportBetsTo(const QString& fileName);

 public slots:
  void RunQuery();       // "中奖查询"
  void ExportResult();   // "导出查询结果"
  void ExportBets();     // "导出投注结果"
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void IssueChanged();
  bool WriteExport(const QString& fileName, const std::string& text);

  pd::TChipStream& set_;
  pd::TdmLottery* dm_;
  pd::TExtIniFile& ini_;
  QString currentIssue_;
  QString userFolder_;
  pd::TShotQuery query_;
  int64_t bonus_[3] = {0, 0, 0};
  QString result_;  // the selected issue's drawn result
  bool shown_ = false;
  bool syncing_ = false;

  QComboBox* cbxIssue_;
  QLabel* lblBonus_;
  TfraLotDsChip* fraCode_;
  QLineEdit* edtCode_;
  QComboBox* cbxHitMin_;
  QComboBox* cbxHitMax_;
  QTableView* tblResult_;
  QLabel* lblStatus_;
  std::unique_ptr<TShotQueryModel> model_;
};
