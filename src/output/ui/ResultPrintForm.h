#pragma once

// "投注结果打印": the current result set for the lottery outlet: a printed slip,
// the hand-over to a ticket-terminal bridge program, the formatted text, the
// settings text, a spreadsheet, and the bets split over several files.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;

namespace pd {
class TChipStream;
class TExtIniFile;
}  // namespace pd

// What the window needs of the main window.
struct TPrintContext {
  std::string game = "中国足球胜负彩票";
  std::string issue;
  std::string selection;               // standard notation
  std::vector<std::string> teams;      // "home VS away" per match
  QString userFolder;
  // Writes the construction settings and/or the filter settings to a file.
  std::function<bool(const std::string& file, bool chip, bool filter)> writeSettings;
};

// The slip printer: the game code ("zc") and the bets, one record per line.
// The default prints them on a printer the user picks; tests put their own.
using SlipPrinter = std::function<bool(const std::string& game, const std::string& bets)>;
SlipPrinter SetSlipPrinter(SlipPrinter printer);

class TfrmResultPrint : public QDialog {
  Q_OBJECT

 public:
  TfrmResultPrint(pd::TChipStream& set, pd::TExtIniFile& ini, TPrintContext context, QWidget* parent = nullptr);
  ~TfrmResultPrint() override;

  // The file forms of the outputs (the dialogs ask for names, then call these).
  bool WriteFormattedText(const std::string& file);
  bool WriteSettingsText(const std::string& file);
  bool WriteSpreadsheet(const std::string& file);
  // Splits into files of `typed` bets (200 when it is no number); gives the files written.
  bool WriteManyFiles(const std::string& name, const QString& typed, std::vector<std::string>& written);

 public slots:
  void PrintSlip();         // "输出到澜拓热敏纸投注单打印机"
  void SendToTerminal();    // "输出到彩票机"
  void OutputText();        // "输出为文本"
  void OutputSettings();    // "打印投注设置"
  void OutputSpreadsheet(); // "输出到Excel"
  void OutputManyFiles();   // "输出到多个文件"
  void done(int result) override;

 private:
  pd::TChipStream& set_;
  pd::TExtIniFile& ini_;
  TPrintContext context_;
  QTabWidget* pages_;
  QComboBox* cbxDSCol_;
  QComboBox* cbxFSCol_;
  QComboBox* cbxEmptyRowDis_;
  QComboBox* cbxSeparatorChar_;
  QCheckBox* cbxSetTeam_;
  QCheckBox* cbxSetChip_;
  QCheckBox* cbxSetFilter_;
  QCheckBox* chkNumber_;
  QCheckBox* chkSharp_;
  QCheckBox* chkSplit_;
  QLabel* lblSlip_;
};
