#include "base/ui/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace pd::ui {

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i < parts.size(); i += 2) out << parts[i];
  return out.join(QStringLiteral(";;"));
}

namespace {
UrlOpener& CurrentOpener() {
  static UrlOpener opener;
  return opener;
}
ProgramStarter& CurrentStarter() {
  static ProgramStarter starter;
  return starter;
}
}  // namespace

bool OpenUrl(const QUrl& url) {
  const UrlOpener& opener = CurrentOpener();
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}
bool StartProgram(const QString& program, const QStringList& arguments) {
  const ProgramStarter& starter = CurrentStarter();
  return starter ? starter(program, arguments) : QProcess::startDetached(program, arguments);
}

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(CurrentOpener(), std::move(opener)); }
ProgramStarter SetProgramStarter(ProgramStarter starter) {
  return std::exchange(CurrentStarter(), std::move(starter));
}

QStringList DefaultCalculators() {
  return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("xcalc")};
}

QStringList FindCalculator(const QString& configured) {
  QList<QStringList> commands;
  if (!configured.trimmed().isEmpty()) {
    commands << QProcess::splitCommand(configured.trimmed());
  } else {
    for (const QString& name : DefaultCalculators()) commands << QStringList{name};
  }
  for (QStringList command : commands) {
    if (command.isEmpty()) continue;
    const QString& program = command.first();
    QString found;
    if (program.contains(QLatin1Char('/'))) {
      const QFileInfo info(program);
      if (info.isFile() && info.isExecutable()) found = info.absoluteFilePath();
    } else {
      found = QStandardPaths::findExecutable(program);
    }
    if (found.isEmpty()) continue;
    command[0] = found;
    return command;
  }
  return {};
}

bool InstallQtTranslations() {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  static QTranslator* translator = nullptr;
  if (translator != nullptr) return true;
  auto* loaded = new QTranslator(QCoreApplication::instance());
  if (!loaded->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete loaded;
    return false;
  }
  QCoreApplication::installTranslator(loaded);
  translator = loaded;
  return true;
}

}  // namespace pd::ui
