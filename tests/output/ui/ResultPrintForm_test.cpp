/*
 * Drives TfrmResultPrint inside a temporary program home, with a scripted messenger and with the
 * slip printer, program starter and URL opener swapped for recorders. Each test builds its bets
 * into a TChipStream, opens zc.ini under home and passes a TPrintContext. Every swapped hook is
 * set back to the value the setter returned.
 */
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/ProgramHome.h"
#include "base/TempFolder.h"
#include "base/TextCodec.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "output/ui/ResultPrintForm.h"
#include "base/unt_ExtIniFile.h"
#include "results/unt_ChipStream.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

namespace {

// The read message is dropped, so a failed read shows up as a failed content check.
std::string ReadGbk(const std::string& file) {
  std::string text, message;
  pd::base::ReadTextFile(file, text, message);
  return text;
}

}  // namespace

class ResultPrintFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  std::string savedHome_;

  // writeSettings writes one marker line per flag, so the end of WriteSettingsText's output shows
  // which sections were asked for.
  TPrintContext Context() {
    TPrintContext context;
    context.issue = "2024001";
    context.selection = "(31)3333333333333";
    context.teams = {"曼联 VS 切尔西"};
    context.userFolder = home_.path();
    context.writeSettings = [](const std::string& file, bool chip, bool filter) {
      std::string message;
      return pd::base::WriteTextFileGbk(file, std::string(chip ? "[投注]\r\n" : "") + (filter ? "[过滤]\r\n" : ""),
                                       message);
    };
    return context;
  }

 private slots:
  void initTestCase() {
    savedHome_ = pd::base::ProgramHome();
    pd::base::SetProgramHome(home_.path().toStdString());
    std::string message;
    QVERIFY(pd::base::EnsureTempFolder(message));
  }
  void cleanupTestCase() { pd::base::SetProgramHome(savedHome_); }

  void slipAndTerminal() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    pd::TChipStream set;
    set.AddChip("(31)3333333333333");
    set.AddChip("00000000000000");
    std::string printed;
    // The hook records the game and the bet text instead of printing, and returns the previous
    // printer for restoring.
    const SlipPrinter before = SetSlipPrinter([&](const std::string& game, const std::string& bets) {
      printed = game + "|" + bets;
      return true;
    });
    {
      TfrmResultPrint form(set, ini, Context());
      Child<QPushButton>(form, "btnPrintSlip")->click();
      QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    SetSlipPrinter(before);
    // Each bet ends with CRLF, and the group "(31)" comes out as "(13)".
    QCOMPARE(printed, std::string("zc|(13)3333333333333\r\n00000000000000\r\n"));

    // No bridge program configured: the Part's message; a configured one gets the game id and the file.
    TfrmResultPrint form(set, ini, Context());
    Child<QPushButton>(form, "btnTerminal")->click();
    QVERIFY(messenger.Texts(Kind::Info).last().startsWith(U("对不起，彩票机打印程序不存在！")));
    const QString bridge = home_.filePath(QStringLiteral("bridge"));
    // An empty file is enough to make the configured bridge exist.
    QFile(bridge).open(QIODevice::WriteOnly);
    ini.WriteString("SYSTEM", "TerminalBridge", bridge.toStdString());
    // Game type 11 maps to terminal id 130011, which the bridge receives as its first argument.
    ini.WriteString("SYSTEM", "TerminalGameType", "11");
    QStringList started;
    const auto previous = pd::ui::SetProgramStarter([&](const QString& program, const QStringList& arguments) {
      started = QStringList{program} + arguments;
      return true;
    });
    Child<QPushButton>(form, "btnTerminal")->click();
    pd::ui::SetProgramStarter(previous);
    QCOMPARE(started.value(0), bridge);
    QCOMPARE(started.value(1), QStringLiteral("130011"));
    QVERIFY(started.value(2).endsWith(U("~投注结果.txt")));
    QVERIFY(!started.value(2).contains(QLatin1Char(' ')));
  }

  void textOutputs() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    pd::TChipStream set;
    // The bracketed line splits into two bets, giving 251 in all. At 100 per file that is three
    // parts, the last holding 51 lines of 16 bytes.
    for (int i = 0; i < 249; ++i) set.AddChip("31031031031031");
    set.AddChip("(31)3333333333333");
    {
      TfrmResultPrint form(set, ini, Context());
      // The chosen column setting is saved to zc.ini when the form closes, as checked after the
      // block.
      Child<QComboBox>(form, "cbxDSCol")->setCurrentIndex(0);
      const std::string report = home_.filePath(QStringLiteral("zc.txt")).toStdString();
      QVERIFY(form.WriteFormattedText(report));
      QVERIFY(QString::fromStdString(ReadGbk(report)).contains(U("[01] 曼联 VS 切尔西")));

      const std::string settings = home_.filePath(QStringLiteral("CurChip.txt")).toStdString();
      QVERIFY(form.WriteSettingsText(settings));
      const QString text = QString::fromStdString(ReadGbk(settings));
      QVERIFY(text.startsWith(U("[投注结果信息]\r\n彩票名称：中国足球胜负彩票\r\n彩票期号：2024001期\r\n")));
      QVERIFY(text.endsWith(U("\r\n\r\n[投注]\r\n[过滤]\r\n")));

      // 251 bets after the split, 100 a file.
      std::vector<std::string> written;
      QVERIFY(form.WriteManyFiles(home_.filePath(QStringLiteral("part.txt")).toStdString(), QStringLiteral("100"),
                                  written));
      QCOMPARE(written.size(), 3u);
      QVERIFY(QString::fromStdString(written[2]).endsWith(QStringLiteral("part_00003.txt")));
      QCOMPARE(QFile(QString::fromStdString(written[2])).size(), qint64(51 * 16));
      QVERIFY(form.WriteSpreadsheet(home_.filePath(QStringLiteral("bets.xlsx")).toStdString()));
      form.reject();
    }
    QCOMPARE(ini.ReadInteger("frmResultPrint", "cbxDSCol", -1), 0);  // kept for the next time
  }

  // The save dialog starts in the context's user folder. The name typed without an extension gets
  // ".xlsx", and that file is handed to the URL opener.
  void theSpreadsheetGoesWhereTheUserSaysNotToTheTemporaryFolder() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QStringList opened;
    const auto previous = pd::ui::SetUrlOpener([&opened](const QUrl& url) {
      opened << url.toLocalFile();
      return true;
    });
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    pd::TChipStream set;
    set.AddChip("31031031031031");
    TfrmResultPrint form(set, ini, Context());
    const QString chosen = home_.filePath(QStringLiteral("my bets"));
    QString proposed;
    // The zero timer runs inside the file dialog's modal loop. It records the proposed file, picks
    // the user's name and accepts.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      proposed = dialog->selectedFiles().value(0);
      dialog->selectFile(chosen);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    Child<QPushButton>(form, "btnExcel")->click();
    pd::ui::SetUrlOpener(previous);
    QCOMPARE(QFileInfo(proposed).dir().absolutePath(), QDir(home_.path()).absolutePath());
    QCOMPARE(opened, QStringList{chosen + QStringLiteral(".xlsx")});
    QVERIFY(QFileInfo(chosen + QStringLiteral(".xlsx")).size() > 0);
    form.reject();
  }
};

QTEST_MAIN(ResultPrintFormTest)
#include "ResultPrintForm_test.moc"
