#include "app/ui/MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

#include "app/ProgramHome.h"
#include "app/TempFolder.h"
#include "app/ui/Messenger.h"

using Kind = pd::ui::ScriptedMessenger::Kind;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

template <typename T>
T* Child(QObject& window, const char* name) {
  T* child = window.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no control %s", name);
  return child;
}

// 81 bets: four open matches, then five draws and five away wins.
const char kEightyOne[] = "(310)(310)(310)(310)1111100000";
// 8 bets.
const char kEight[] = "(31)(31)(31)33333333333";

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  std::string savedHome_;

  void Construct(TfrmMain& window, const char* selection, const char* mode = "全排列") {
    Child<QLineEdit>(window, "edtChip")->setText(U(selection));
    auto* modes = Child<QComboBox>(window, "cbxChipMode");
    modes->setCurrentIndex(modes->findText(U(mode)));
    Child<QPushButton>(window, "btnChip")->click();
  }
  QString Count(TfrmMain& window) { return Child<QLabel>(window, "lblResultCount")->text(); }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    savedHome_ = pd::app::ProgramHome();
    pd::app::SetProgramHome(home_.path().toStdString());
    std::string message;
    QVERIFY2(pd::app::EnsureTempFolder(message), message.c_str());
  }
  void cleanupTestCase() { pd::app::SetProgramHome(savedHome_); }

  void hasProgramTitleAndPanels() {
    TfrmMain window;
    QCOMPARE(window.windowTitle(), QString::fromUtf8("澜拓胜负彩 1.6"));
    QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(Child<QGroupBox>(window, "grpChip")->title(), U("① 设置投注复式并投注"));
    QCOMPARE(Child<QGroupBox>(window, "grpFilter")->title(), U("② 设置过滤条件并过滤"));
    QCOMPARE(Child<QGroupBox>(window, "grpResult")->title(), U("③ 投注结果"));
    QCOMPARE(Child<QLabel>(window, "lblCommFlt6")->text(), U("≤积分和≤"));
    QCOMPARE(Child<QComboBox>(window, "cbxCommFltMin6")->currentText(), QStringLiteral("9"));
    QCOMPARE(Child<QComboBox>(window, "cbxCommFltMax6")->currentText(), QStringLiteral("32"));
    QCOMPARE(Child<QComboBox>(window, "cbxCommFltMax6")->count(), 43);
  }

  void constructionFillsTheSetAndReports() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    Construct(window, kEight);
    QCOMPARE(Count(window), QStringLiteral("8"));
    QCOMPARE(Child<QListWidget>(window, "lstResult")->count(), 8);
    const QStringList infos = messenger.Texts(Kind::Info);
    QCOMPARE(infos.size(), 1);
    QVERIFY2(infos[0].contains(U("处理后为：8 注")), qPrintable(infos[0]));
    QCOMPARE(Child<QLabel>(window, "lblChipInfo")->text(), U("0 个三选，3 个双选，共 8 注"));
  }

  void constructionErrorsAreShownAndChangeNothing() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    Construct(window, kEight);
    messenger.Clear();
    Construct(window, "(31)(31)");  // incomplete
    QCOMPARE(messenger.Texts(Kind::Warn).size(), 1);
    QCOMPARE(Count(window), QStringLiteral("8"));
  }

  void filterKeepsMatchingBetsAndReports() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    Construct(window, kEightyOne);
    QCOMPARE(Count(window), QStringLiteral("81"));
    messenger.Clear();
    // 胜场数 3~9 and 平场数 2~6 (the defaults): three or four wins among the
    // open matches, at most one draw: 1 + 4 * 2 bets.
    Child<QCheckBox>(window, "chkCommFlt1")->setChecked(true);
    Child<QCheckBox>(window, "chkCommFlt2")->setChecked(true);
    Child<QPushButton>(window, "btnFilter")->click();
    const QStringList infos = messenger.Texts(Kind::Info);
    QCOMPARE(infos.size(), 1);
    QVERIFY2(infos[0].startsWith(U("过滤前为：81 注。\r\n过滤后为：9 注。")), qPrintable(infos[0]));
    QCOMPARE(Count(window), QStringLiteral("9"));
    QCOMPARE(window.SecondSet().BetTotal(), 72);
    // The filter run took an undo copy.
    Child<QAction>(window, "actUndo")->trigger();
    QCOMPARE(Count(window), QStringLiteral("81"));
  }

  void totalToleranceAdmitsOneFailedLine() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    Construct(window, kEightyOne);
    Child<QCheckBox>(window, "chkCommFlt1")->setChecked(true);
    Child<QCheckBox>(window, "chkCommFlt2")->setChecked(true);
    auto* tol1 = Child<QCheckBox>(window, "chkCommFltErr1");
    QVERIFY(!tol1->isEnabled());
    Child<QCheckBox>(window, "chkTotalErr")->setChecked(true);
    QVERIFY(tol1->isEnabled());
    tol1->setChecked(true);
    Child<QComboBox>(window, "cbxTotalErr2")->setCurrentIndex(1);
    messenger.Clear();
    Child<QPushButton>(window, "btnFilter")->click();
    // Only 平场数 must hold now: at most one draw among the four open matches,
    // 2^4 + 4 * 2^3 bets.
    QCOMPARE(Count(window), QStringLiteral("48"));
  }

  void filterWithoutBetsIsRefused() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    Child<QCheckBox>(window, "chkCommFlt1")->setChecked(true);
    Child<QPushButton>(window, "btnFilter")->click();
    QCOMPARE(messenger.Texts(Kind::Warn), QStringList{U("对不起，请先进行投注操作！")});
  }

  void pagingShowsOnePageAtATime() {
    TfrmMain window;
    for (int i = 0; i < 1001; ++i) window.CurrentSet().AddChip(i % 2 ? "33333333333333" : "11111111111111");
    window.ShowPage(1);
    auto* list = Child<QListWidget>(window, "lstResult");
    auto* page = Child<QLabel>(window, "lblTotalPage");
    QCOMPARE(list->count(), 1000);
    QCOMPARE(page->text(), U("第 1/2 页"));
    QVERIFY(!Child<QPushButton>(window, "btnPriorPage")->isEnabled());
    Child<QPushButton>(window, "btnNextPage")->click();
    QCOMPARE(list->count(), 1);
    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral(" 1001=")), qPrintable(list->item(0)->text()));
    QCOMPARE(page->text(), U("第 2/2 页"));
    QVERIFY(!Child<QPushButton>(window, "btnNextPage")->isEnabled());
    Child<QPushButton>(window, "btnFirstPage")->click();
    QCOMPARE(list->count(), 1000);
    Child<QPushButton>(window, "btnLastPage")->click();
    QCOMPARE(list->count(), 1);
  }

  void undoAndRedoStepThroughConstructions() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    auto* undo = Child<QAction>(window, "actUndo");
    auto* redo = Child<QAction>(window, "actRedo");
    QVERIFY(!undo->isEnabled());
    Construct(window, kEight);
    Construct(window, kEightyOne);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    QCOMPARE(Count(window), QStringLiteral("8"));
    QVERIFY(redo->isEnabled());
    redo->trigger();
    QCOMPARE(Count(window), QStringLiteral("81"));
    QVERIFY(messenger.Texts(Kind::Error).isEmpty());
  }

  void clearAsksFirst() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    Construct(window, kEight);
    Child<QAction>(window, "actClearResult")->trigger();  // unanswered: No
    QCOMPARE(Count(window), QStringLiteral("8"));
    messenger.Answer(true);
    Child<QAction>(window, "actClearResult")->trigger();
    QCOMPARE(Count(window), QStringLiteral("0"));
    QCOMPARE(messenger.Texts(Kind::Ask).last(), U("确实要清除全部投注结果吗？"));
  }

  void splitAndCombineOnTheWorker() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    window.CurrentSet().AddChip("(31)(31)(31)33333333333");
    window.ShowPage(1);
    Child<QAction>(window, "actSplit")->trigger();
    QCOMPARE(Child<QListWidget>(window, "lstResult")->count(), 8);
    Child<QAction>(window, "actCombine")->trigger();
    QCOMPARE(Child<QListWidget>(window, "lstResult")->count(), 1);
    QCOMPARE(Count(window), QStringLiteral("8"));
  }

  void resultFilesRoundTrip() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    const QString file = home_.filePath(QStringLiteral("bets.txt"));
    {
      TfrmMain window;
      Construct(window, kEight);
      QVERIFY(window.SaveResultTo(file));
    }
    TfrmMain window;
    QVERIFY(window.LoadResultFrom(file));
    QCOMPARE(Count(window), QStringLiteral("8"));
    QVERIFY(Child<QAction>(window, "actUndo")->isEnabled());
    QVERIFY(messenger.Texts(Kind::Info).contains(U("投注结果保存成功！")));
  }

  void schemeCarriesSelectionModeAndPanel() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    const QString file = home_.filePath(QStringLiteral("plan.zcp"));
    {
      TfrmMain window;
      Child<QLineEdit>(window, "edtChip")->setText(U(kEight));
      auto* modes = Child<QComboBox>(window, "cbxChipMode");
      modes->setCurrentIndex(modes->findText(U("标准注水")));
      Child<QLineEdit>(window, "edtChipSet")->setText(QStringLiteral("10-14"));
      Child<QCheckBox>(window, "chkCommFlt3")->setChecked(true);
      Child<QComboBox>(window, "cbxCommFltMax3")->setCurrentIndex(5);
      Child<QCheckBox>(window, "chkTotalErr")->setChecked(true);
      Child<QCheckBox>(window, "chkCommFltErr3")->setChecked(true);
      QVERIFY(window.SaveSchemeTo(file));
    }
    TfrmMain window;
    QVERIFY(window.LoadSchemeFrom(file));
    QCOMPARE(Child<QLineEdit>(window, "edtChip")->text(), U(kEight));
    QCOMPARE(Child<QComboBox>(window, "cbxChipMode")->currentText(), U("标准注水"));
    QCOMPARE(Child<QLineEdit>(window, "edtChipSet")->text(), QStringLiteral("10-14"));
    QVERIFY(Child<QCheckBox>(window, "chkCommFlt3")->isChecked());
    QVERIFY(!Child<QCheckBox>(window, "chkCommFlt1")->isChecked());
    QCOMPARE(Child<QComboBox>(window, "cbxCommFltMax3")->currentText(), QStringLiteral("5"));
    QVERIFY(Child<QCheckBox>(window, "chkTotalErr")->isChecked());
    QVERIFY(Child<QCheckBox>(window, "chkCommFltErr3")->isChecked());
    QVERIFY(!window.LoadSchemeFrom(home_.filePath(QStringLiteral("missing.zcp"))));
    QCOMPARE(messenger.Texts(Kind::Error).last(), U("投注方案调出失败，请检查文件是否正确！"));
  }
};

QTEST_MAIN(MainFormTest)
#include "MainForm_test.moc"
