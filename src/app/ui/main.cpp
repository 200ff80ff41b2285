#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "app/ErrorReport.h"
#include "app/ProgramHome.h"
#include "app/TempFolder.h"
#include "app/ui/ExceptionDialog.h"
#include "app/ui/MainForm.h"

namespace {

void ShowSystemMessage(const std::string& message, QMessageBox::Icon icon) {
  QMessageBox box(icon, QString::fromUtf8("系统提示"), QString::fromStdString(message),
                  QMessageBox::Ok);
  box.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  // --home is ours, so it comes out before Qt looks at the arguments.
  std::vector<std::string> args(argv, argv + argc);
  std::optional<std::string> homeOption;
  std::string optionMessage;
  const bool optionOk = pd::app::TakeHomeOption(args, homeOption, optionMessage);
  std::vector<char*> qtArgv;
  for (std::string& arg : args) qtArgv.push_back(arg.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(args.size());

  TPoolDeskApplication app(qtArgc, qtArgv.data());
  pd::ui::InstallExceptionHandler(app);
  QApplication::setApplicationName(QStringLiteral("PoolDesk"));
  pd::app::SetApplicationTitle(TfrmMain::Title().toStdString());

  std::string message;
  if (!optionOk || !pd::app::PrepareProgramHome(homeOption, message)) {
    ShowSystemMessage(optionOk ? message : optionMessage, QMessageBox::Critical);
    return 1;
  }
  // Missing resources hamper some features but the user's own data still opens.
  if (!pd::app::InstallResources(POOLDESK_SHARE_DIR, message))
    ShowSystemMessage(message, QMessageBox::Warning);
  if (!pd::app::EnsureTempFolder(message)) {
    ShowSystemMessage(message, QMessageBox::Critical);
    return 1;
  }

  TfrmMain window;
  window.show();
  return QApplication::exec();
}
