#include <QInputDialog>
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
    for (const auto& c : cases) {
      const int before = bets->count();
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
};

QTEST_MAIN(BatFltSetFormTest)
#include "BatFltSetForm_test.moc"
