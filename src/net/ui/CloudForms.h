#pragma once

// The cloud bets windows: "分享投注号码" uploads the current result set or a
// bets file, "云端号码" lists what a mobile number keeps and downloads or loads
// one entry.

#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "net/unt_CloudBets.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace pd {
class TDBIniFile;
}

// "$当前号码$": the current result set stands in the file box.
inline constexpr char kCurrentBets[] = "$当前号码$";

class TfrmCodeShare : public QDialog {
  Q_OBJECT

 public:
  // `currentText` gives the current set's bets, one a line (called on the
  // upload's worker, so a large set is written out behind the progress
  // window); `count` is its number of bets.
  TfrmCodeShare(QWidget* parent, pd::net::TFeedAccess feed, std::string installation, const QString& issue,
                std::function<std::string()> currentText, std::int64_t count);
  // "保存到云端"; true when the service took the bets (the window then closes).
  bool Save();

 private:
  pd::net::TFeedAccess feed_;
  std::string installation_;
  std::function<std::string()> currentText_;
  std::int64_t count_;
  QLineEdit* edtMobile_;
  QLineEdit* edtKey_;
  QLineEdit* edtIssue_;
  QPlainTextEdit* mmoNote_;
  QLineEdit* edtFile_;
};

class TTfmToolsCodeShare : public QDialog {
  Q_OBJECT

 public:
  // The mobile history lives in `store` (section "user", key "codeshare.mobile").
  TTfmToolsCodeShare(QWidget* parent, pd::net::TFeedAccess feed, pd::TDBIniFile* store,
                     std::string lot = "胜负彩");
  ~TTfmToolsCodeShare() override;
  // "查询".
  bool Query();
  // A row's "下载" (to `file`, asked for when empty) or "加载" (closes with OK).
  bool Download(int row, const QString& file = {});
  bool Load(int row);
  // The bets of the entry loaded or downloaded last.
  const std::string& Bets() const { return bets_; }
  const std::vector<pd::net::TCloudEntry>& Entries() const { return entries_; }

 private:
  bool Fetch(int row);

  pd::net::TFeedAccess feed_;
  pd::TDBIniFile* store_;
  std::string lot_;
  std::vector<pd::net::TCloudEntry> entries_;
  std::string bets_;
  QStringList history_;
  QComboBox* cbbMobile_;
  QLineEdit* edtKey_;
  QTableWidget* grid_;
};
