#pragma once

// "过滤插件管理器": the registered filter plug-ins of section "过滤插件" in
// "zc.ini". Adding reads a library's information first; "确定" writes the
// rows back in grid order. A change takes effect after a restart.

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace pd {
class TExtIniFile;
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
