#pragma once

// The desktop as the windows reach it: file dialog filters, files and
// addresses opened by the desktop, programs started beside the program.

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

namespace pd::ui {
// A file dialog filter of the program's form "text|pattern|text|pattern" in Qt's form.
QString QtFileFilter(const QString& filter);

// How the desktop items reach the desktop: a file is opened by its URL, a
// program started detached. Each setter puts its function in place (empty
// puts the real one back) and gives the previous one; tests put their own.
using UrlOpener = std::function<bool(const QUrl& url)>;
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
UrlOpener SetUrlOpener(UrlOpener opener);
ProgramStarter SetProgramStarter(ProgramStarter starter);
// Opens a file or address on the desktop / starts a program, through the functions in place.
bool OpenUrl(const QUrl& url);
bool StartProgram(const QString& program, const QStringList& arguments);

// The calculators tried in turn when none is configured.
QStringList DefaultCalculators();
// The command line of the calculator: `configured` (program and arguments)
// when it is not empty, else the first of DefaultCalculators(); its program
// resolved on PATH (or as a path). Empty when the program does not exist.
QStringList FindCalculator(const QString& configured);
// The key of section "SYSTEM" in "zc.ini" that names the calculator command.
inline constexpr char kCalculatorKey[] = "Calculator";

// Puts the program in Chinese (China) and loads Qt's own Chinese texts
// ("qtbase_zh_CN" from Qt's translations folder) so that standard buttons and
// dialogs speak Chinese too. False when Qt's translations are not installed:
// the program then runs with Qt's English texts.
bool InstallQtTranslations();
}  // namespace pd::ui
