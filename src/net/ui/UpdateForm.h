#pragma once

// "赔率及媒体数据更新": the odds and media files of a date range, fetched from
// the data service's file list and applied (scripts run, files kept).

#include <QDate>
#include <QDialog>

#include <functional>
#include <string>

#include "net/unt_DataUpdate.h"

class QDateEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class TfrmUpdate : public QDialog {
  Q_OBJECT

 public:
  // `connection` opens the worker's own database connection; `user` is the
  // "user" store (its reads and writes may come from any thread);
  // `newestPickEnd` the closing time of the newest issue with picks.
  TfrmUpdate(QWidget* parent, std::string connection, pd::TDBIniFile& user, pd::net::TFeedAccess feed,
             const std::string& newestPickEnd, QDate today = QDate::currentDate());

  // The start date of the range kinds: 0 "智能数据更新", 1 "本日数据",
  // 2 "本周数据", 3 "本月数据"; 4 "自定义日期范围" keeps the dates.
  void ChooseRange(int kind);
  QDate StartDate() const;
  QDate EndDate() const;
  // "开始更新"; true when the update went through.
  bool StartUpdate();

  // "智能数据更新": the day stored in "LastUpdate", else the day before the
  // newest issue with picks, else today - 90 days; one day later when that is
  // before today.
  static QDate SmartStart(const std::string& lastUpdate, const std::string& newestPickEnd, QDate today);

 private:
  std::string connection_;
  pd::TDBIniFile& user_;
  pd::net::TFeedAccess feed_;
  QDate today_;
  QDate smart_;
  QTreeWidget* tvRange_;
  QDateEdit* dtpStart_;
  QDateEdit* dtpEnd_;
  QListWidget* lstFiles_;
  QProgressBar* pbDownload_;
  QProgressBar* pbUpdate_;
  QPushButton* btnStart_;
};
