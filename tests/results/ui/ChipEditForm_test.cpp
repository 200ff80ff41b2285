#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "results/ui/ChipEditForm.h"
#include "base/ui/Messenger.h"

class ChipEditFormTest : public QObject {
  Q_OBJECT

 private slots:
  void gridReadsAndWritesBothNotations() {
    TfraLotCodeChip frame;
    const struct {
      const char* in;
      bool ok;
      const char* out;
    } cases[] = {
        {"(31)0(310)33333333333", true, "(13)0(013)33333333333"},
        {"31,0,013,3,3,3,3,3,3,3,3,3,3,3", true, "(13)0(013)33333333333"},
        {"333", false, "(13)0(013)33333333333"},  // a short text changes nothing
    };
    for (const auto& c : cases) {
      QCOMPARE(frame.SetSelection(QString::fromUtf8(c.in)), c.ok);
      QCOMPARE(frame.GetSelection(), QString::fromUtf8(c.out));
    }
    frame.findChild<QPushButton*>(QStringLiteral("lblChip11"))->click();  // position 1 loses its "3"
    frame.findChild<QPushButton*>(QStringLiteral("lblChip142"))->click();  // position 14 gains "1"
    QCOMPARE(frame.GetSelection(), QStringLiteral("10(013)3333333333(13)"));
    frame.Clear();
    QCOMPARE(frame.GetSelection(), QStringLiteral("##############"));
  }

  void editorShowsTheSummaryAndRefusesIncompleteRecords() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmChipEdit form;
    auto* summary = form.findChild<QLabel*>(QStringLiteral("lblSummary"));
    QCOMPARE(summary->text(), QString::fromUtf8("您选择了 0 个号码，共 0 注"));
    form.SetText(QStringLiteral("(31)3333333333333"));
    QVERIFY(summary->text().contains(QStringLiteral("2")));
    form.findChild<QPushButton*>(QStringLiteral("lblChip21"))->click();  // position 2 now empty
    form.accept();
    QCOMPARE(messenger.Texts(pd::ui::ScriptedMessenger::Kind::Warn).last(),
             QString::fromUtf8("对不起，请输入一个完整的单式或复式投注！"));
    QCOMPARE(form.result(), 0);
  }

  void selectionEditorAllowsEmptyPositionsAndShowsTheTeams() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMtChipEdit form;
    form.SetTeams({QString::fromUtf8("曼联 VS 切尔西")});
    auto* first = form.findChild<QLabel*>(QStringLiteral("lblTeam1"));
    QCOMPARE(first->toolTip(), QString::fromUtf8("曼联 VS 切尔西"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblTeam14"))->toolTip(), QString::fromUtf8("主队 VS 客队"));
    form.SetText(QStringLiteral("3#############"));
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(messenger.Texts(pd::ui::ScriptedMessenger::Kind::Warn).isEmpty());
    QCOMPARE(form.Text(), QStringLiteral("3#############"));
  }
};

QTEST_MAIN(ChipEditFormTest)
#include "ChipEditForm_test.moc"
