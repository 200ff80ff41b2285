#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "base/ErrorReport.h"
#include "base/ProgramHome.h"
#include "base/ShareDir.h"
#include "base/TempFolder.h"
#include "base/ui/Desktop.h"
#include "app/ui/ExceptionDialog.h"
#include "app/ui/MainForm.h"

namespace {

void ShowSystemMessage(const std::string& message, QMessageBox::Icon icon) {
  QMessageBox box(icon, QString::fromUtf8("系统提示"), QString::fromStdString(message),
                  QMessageBox::Ok);
  box.exec();
}

// The picture "Soft/splash.jpg" of the program home; a drawn one when it is missing.
QPixmap SplashPicture() {
  const QString file = QString::fromStdString(pd::base::Path("Soft/splash.jpg"));
  QPixmap picture;
  if (QFileInfo(file).isFile() && picture.load(file)) return picture;
  picture = QPixmap(420, 220);
  picture.fill(QColor(0x1f, 0x5f, 0x3f));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPointSize(26);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, TfrmMain::Title());
  font.setPointSize(11);
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(picture.rect().adjusted(0, 0, 0, -24), Qt::AlignHCenter | Qt::AlignBottom,
                   QString::fromUtf8("正在启动，请稍等..."));
  return picture;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --home is ours, so it comes out before Qt looks at the arguments.
  std::vector<std::string> args(argv, argv + argc);
  std::optional<std::string> homeOption;
  std::string optionMessage;
  const bool optionOk = pd::base::TakeHomeOption(args, homeOption, optionMessage);
  std::vector<char*> qtArgv;
  for (std::string& arg : args) qtArgv.push_back(arg.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(args.size());

  TPoolDeskApplication app(qtArgc, qtArgv.data());
  pd::ui::InstallExceptionHandler(app);
  QApplication::setApplicationName(QStringLiteral("PoolDesk"));
  pd::ui::InstallQtTranslations();  // without them Qt's own buttons stay in English
  pd::base::SetApplicationTitle(TfrmMain::Title().toStdString());

  std::string message;
  if (!optionOk || !pd::base::PrepareProgramHome(homeOption, message)) {
    ShowSystemMessage(optionOk ? message : optionMessage, QMessageBox::Critical);
    return 1;
  }
  // Missing resources hamper some features but the user's own data still opens.
  if (!pd::base::InstallResources(pd::base::ShareDir(), message))
    ShowSystemMessage(message, QMessageBox::Warning);
  if (!pd::base::EnsureTempFolder(message)) {
    ShowSystemMessage(message, QMessageBox::Critical);
    return 1;
  }

  QSplashScreen splash(SplashPicture());
  splash.show();
  QApplication::processEvents();

  TfrmMain window;
  window.show();
  QStringList arguments = QApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  window.Startup(arguments);
  QTimer::singleShot(1500, &splash, &QWidget::close);
  return QApplication::exec();
}
