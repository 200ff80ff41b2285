#pragma once

// "过滤插件管理器": the registered filter plug-ins of section "过滤插件" in
// "zc.ini". Adding reads a library's information first; "确定" writes the
// rows back in grid order. A change takes effect after a restart.

#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TfraFltSimulate;

namespace pd {
class TExtIniFile;
class TLotIssue;
}

namespace pd::ui {
// Connects the plug-in filters to the program: the settings store holding the
// registrations, their load messages (shown through Messenger() on the GUI
// thread, wherever a filter is made) and the statistics assistant their
// dialogs may open (run on the GUI thread). Call once at start; the store
// must outlive every plug-in filter.
void InstallFilterPluginHooks(
    pd::TExtIniFile& ini,
    std::function<QString(const QString& name, const QString& condition, int helpTopic)> statAssistant);
}  // namespace pd::ui

class TfrmDllFltManage : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpTopic = 2002;

  TfrmDllFltManage(pd::TExtIniFile& ini, QWidget* parent = nullptr);
  ~TfrmDllFltManage() override;

  // Opens the window modally; true when "确定" wrote the section.
  static bool Manage(QWidget* parent, pd::TExtIniFile& ini);

  // The file dialog of "添加" (tests put their own): the chosen files.
  std::function<QStringList(QWidget* parent, const QString& folder)> chooseFiles;

  // Appends a row per usable library; reports every other one.
  void AddFiles(const QStringList& files);
  // Erases the section and writes the rows with a name, in grid order.
  bool Save();
  // The folder the file dialog starts in: "Plugins/Incoming" of the program
  // home when plug-ins from the data service wait there, else "Com/Flt/flt".
  static QString StartFolder();

 private:
  void Load();
  void AddClicked();
  void DeleteClicked();
  void MoveRow(int delta);
  void ShowFile();
  void AddRow(const QString& name, const QString& version, const QString& author, const QString& path);

  pd::TExtIniFile& ini_;
  QTableWidget* grdPlugins_;
  QLabel* lblFile_;
};

// The settings window of a plug-in row of the main window (caption = the
// plug-in's name): the condition as the library keeps it, "插件设置" opening
// the library's own dialog, and the page "模拟过滤".
class TfrmPluginFltSet : public QDialog {
  Q_OBJECT

 public:
  TfrmPluginFltSet(const std::string& name, QWidget* parent = nullptr);

  // What the library's dialog is told first: the fixture text, the current
  // issue and the current selection.
  void SetDialogContext(const std::string& teamVs, const std::string& issue, const std::string& selection);
  // The past draws and settings the simulation page uses (either may be null).
  void SetSimulationContext(pd::TExtIniFile* ini, pd::TLotIssue* issues);

  QString Text() const;
  void SetText(const QString& condition);
  // "插件设置": the library's dialog on the window's condition; true when the
  // user confirmed there, and the window then shows the library's condition.
  // A plug-in that is not registered (any more) is told.
  bool OpenLibraryDialog();
  TfraFltSimulate* Simulation() const { return simulate_; }

  static bool Ask(QWidget* parent, const std::string& name, QString& condition, const std::string& teamVs,
                  const std::string& issue, const std::string& selection, pd::TExtIniFile* ini,
                  pd::TLotIssue* issues);

 private:
  std::string name_;
  std::string teamVs_, issue_, selection_;
  QLineEdit* edtCondition_;
  TfraFltSimulate* simulate_;
};
