/*
 * Drives TfrmBatFltSet over a scratch zc.ini, with a ScriptedMessenger that records warnings,
 * notes and questions and supplies answers. Own bets, typed or imported, must be whole single bets
 * of fourteen results. An import of mixed lines keeps only the singles and reports how many it
 * took. ClearFlt4Load under SYSTEM decides whether the list is cleared first: 0 asks, 1 clears and
 * 2 keeps. On accept, results outside the match mask are written as '#'.
 */
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/ui/BatFltSetForm.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;

class BatFltSetFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;

 private slots:
  void ownBetsTakeOnlyWholeSingleBets() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    TfrmBatFltSet form(nullptr, ini, QStringLiteral("2099001"));
    auto* bets = Child<QListWidget>(form, "lstBets");
    const struct {
      const char* typed;
      bool taken;
    } cases[] = {
        {"3,1,0,3,1,0,3,1,0,3,1,0,3,1", true},
        {"31031031031031", true},
        {"3#031031031031", false},
        {"3*031031031031", false},
        {"3103103103103", false},
    };
    // Commas between results are accepted. A '#', a '*' or a thirteen-result line is refused with
    // a warning.
    for (const auto& c : cases) {
      const int before = bets->count();
      // click() blocks in the modal input dialog, so the text is typed by a zero timer that fires
      // inside the dialog's own event loop.
      QTimer::singleShot(0, [&c] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->setTextValue(QString::fromLatin1(c.typed));
        dialog->accept();
      });
      Child<QPushButton>(form, "btnInput")->click();
      QCOMPARE(bets->count(), before + (c.taken ? 1 : 0));
      if (!c.taken) QVERIFY(!messenger.Texts(Kind::Warn).isEmpty());
    }
  }

  void importTakesSingleBetsAndFollowsClearFlt4Load() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    TfrmBatFltSet form(nullptr, ini, QStringLiteral("2099001"));
    auto* bets = Child<QListWidget>(form, "lstBets");
    const QString mixed = WriteFile("mixed.txt", "31031031031031\r\n3(31)031031031031\r\n11111111111111\r\n");
    const QString multiples = WriteFile("multiples.txt", "3(31)031031031031\r\n");
    const QString one = WriteFile("one.txt", "00000000000000\r\n");

    // A file of multiples alone: told, and the list stays as it is.
    form.ShowOwnBets({QStringLiteral("33333333333333")});
    // A file with nothing legal to import returns false and leaves the one shown bet in place.
    QVERIFY(!form.ImportFile(multiples));
    QCOMPARE(messenger.Texts(Kind::Warn).last(), pd::test::U("对不起，要导入的文件中没有任何合法的单式结果！"));
    QCOMPARE(bets->count(), 1);

    const struct {
      const char* what;
      int setting;
      QString file;
      bool answer;  // to the question, when asked
      QStringList after;
      bool toldDropped;
    } cases[] = {
        {"asked, No keeps the list", 0, mixed, false,
         {QStringLiteral("33333333333333"), QStringLiteral("31031031031031"), QStringLiteral("11111111111111")}, true},
        {"asked, Yes clears it", 0, one, true, {QStringLiteral("00000000000000")}, false},
        {"1 clears without asking", 1, mixed, false,
         {QStringLiteral("31031031031031"), QStringLiteral("11111111111111")}, true},
        {"2 keeps without asking", 2, one, false,
         {QStringLiteral("31031031031031"), QStringLiteral("11111111111111"), QStringLiteral("00000000000000")}, false},
    };
    for (const auto& c : cases) {
      // Only the first case reseeds the list. Each later case starts from what the previous one
      // left, so case four adds its bet to case three's two.
      if (c.what == cases[0].what) form.ShowOwnBets({QStringLiteral("33333333333333")});
      ini.WriteInteger("SYSTEM", "ClearFlt4Load", c.setting);
      messenger.Clear();
      messenger.Answer(c.answer);
      QVERIFY2(form.ImportFile(c.file), c.what);
      QCOMPARE(messenger.Texts(Kind::Ask).size(), c.setting == 0 ? 1 : 0);
      QStringList listed;
      for (int r = 0; r < bets->count(); ++r) listed << bets->item(r)->text();
      QCOMPARE(listed, c.after);
      // A note comes only when lines were dropped, here the multiple in mixed.txt, and it counts
      // the two singles taken.
      QCOMPARE(messenger.Texts(Kind::Info).size(), c.toldDropped ? 1 : 0);
      if (c.toldDropped)
        QCOMPARE(messenger.Texts(Kind::Info).last(), pd::test::U("文件导入完毕，本次共导入合法单式结果 2 条！"));
    }
    // The part of the count label after '/' equals the three bets left in the list.
    QCOMPARE(Child<QLabel>(form, "lblBetCount")->text().section(QLatin1Char('/'), 1), QStringLiteral("3"));
  }

  void matchesOutsideTheMaskTakeNoPart() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    TfrmBatFltSet form(nullptr, ini, QStringLiteral("2099001"));
    form.SetMatchMask("YYYYYYYYYYYYnn");
    form.ShowOwnBets({QStringLiteral("31031031031031")});
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The last two results of "31031031031031" fall under "nn" in the mask, so they become "##".
    QCOMPARE(form.Settings().BetTexts, std::vector<std::string>{"310310310310##"});
  }

 private:
  // Writes text into the test's temporary folder, stops the run if the file cannot be opened, and
  // returns the full path.
  QString WriteFile(const char* name, const char* text) {
    QFile file(home_.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", name);
    file.write(text);
    return file.fileName();
  }
};

QTEST_MAIN(BatFltSetFormTest)
#include "BatFltSetForm_test.moc"
