#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "base/ui/Messenger.h"
#include "verify/ui/ResultTransferForms.h"

using Kind = pd::ui::ScriptedMessenger::Kind;

class ResultTransferFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void maskCountsCheckedEnabledVisibleBoxes() {
    TfrmFieldSelect form;
    form.SetTeams({QString::fromUtf8("曼联 VS 切尔西")});
    auto* first = form.findChild<QCheckBox*>(QStringLiteral("chkMatch1"));
    QCOMPARE(first->text(), QString::fromUtf8("[01] 曼联 VS 切尔西"));
    QCOMPARE(form.findChild<QCheckBox*>(QStringLiteral("chkMatch14"))->text(), QString::fromUtf8("[14] 主队 VS 客队"));
    QVERIFY(form.AutoFill());
    QCOMPARE(form.Mask(), QStringLiteral("nnnnnnnnnnnnnn"));
    for (int p : {1, 2, 3, 14}) form.findChild<QCheckBox*>(QStringLiteral("chkMatch%1").arg(p))->setChecked(true);
    // A checked box that is disabled or hidden does not count.
    form.findChild<QCheckBox*>(QStringLiteral("chkMatch2"))->setEnabled(false);
    form.findChild<QCheckBox*>(QStringLiteral("chkMatch3"))->hide();
    QCOMPARE(form.Mask(), QStringLiteral("YnnnnnnnnnnnnY"));
    form.findChild<QCheckBox*>(QStringLiteral("chkMatch2"))->setEnabled(true);
    form.findChild<QCheckBox*>(QStringLiteral("chkMatch3"))->show();
    form.findChild<QPushButton*>(QStringLiteral("btnNine"))->click();
    QCOMPARE(form.Mask(), QStringLiteral("YYYYYYYYYnnnnn"));
    form.findChild<QPushButton*>(QStringLiteral("btnRandomNine"))->click();
    QCOMPARE(form.Mask().count(QLatin1Char('Y')), 9);
  }

  void importWindowRefusesAMissingFileOrNoCode() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bets.zc"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("3103103103103\r\n");
    out.close();

    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmImport13 form(folder.path());
    QCOMPARE(form.Position(), 14);
    auto* name = form.findChild<QLineEdit*>(QStringLiteral("edtFile"));
    const struct {
      QString file;
      bool code;
      const char* message;  // empty: accepted
    } cases[] = {
        {QString(), true, "对不起，请选择正确的投注结果文件！"},
        {folder.filePath(QStringLiteral("none.zc")), true, "对不起，请选择正确的投注结果文件！"},
        {file, false, "对不起，请选择要插入的投注结果(310)！"},
        {file, true, ""},
    };
    for (const auto& c : cases) {
      messenger.Clear();
      name->setText(c.file);
      form.findChild<QCheckBox*>(QStringLiteral("chkCode1"))->setChecked(c.code);
      form.setResult(QDialog::Rejected);
      form.accept();
      if (*c.message == '\0') {
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(messenger.Messages().empty());
      } else {
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(messenger.Texts(Kind::Warn), QStringList{QString::fromUtf8(c.message)});
      }
    }
    form.findChild<QCheckBox*>(QStringLiteral("chkCode3"))->setChecked(true);
    form.findChild<QComboBox*>(QStringLiteral("cbxPosition"))->setCurrentIndex(0);
    QCOMPARE(form.Codes(), QStringLiteral("13"));
    QCOMPARE(form.Position(), 1);
  }
};

QTEST_MAIN(ResultTransferFormsTest)
#include "ResultTransferForms_test.moc"
