#include "construct/ui/LotFsChipFrame.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <deque>

#include "model/ui/InputForm.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

template <typename T>
T* Child(QObject& frame, const QString& name) {
  T* child = frame.findChild<T*>(name);
  if (child == nullptr) qFatal("no control %s", qPrintable(name));
  return child;
}
QLineEdit* Edit(QObject& frame, int position) {
  return Child<QLineEdit>(frame, QStringLiteral("edtChip%1").arg(position));
}
QLabel* Label(QObject& frame, int position, int place) {
  return Child<QLabel>(frame, QStringLiteral("lblChip%1%2").arg(position).arg(place));
}
void Press(QObject& frame, const char* text) {
  for (QPushButton* button : frame.findChildren<QPushButton*>())
    if (button->text() == U(text)) return button->click();
  qFatal("no button %s", text);
}

const char kSelection[] = "(310)(30)3(13)1000000000";

}  // namespace

class LotFsChipFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void typingShowsTheCodesInTheLabels() {
    TfraLotFsChip frame;
    QSignalSpy changed(&frame, &TfraLotFsChip::changed);
    QTest::keyClicks(Edit(frame, 5), QStringLiteral("3x2104"));
    QCOMPARE(Edit(frame, 5)->text(), QStringLiteral("310"));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(Label(frame, 5, 1)->text(), QStringLiteral("3"));
    QCOMPARE(Label(frame, 5, 2)->text(), QStringLiteral("1"));
    QCOMPARE(Label(frame, 5, 3)->text(), QStringLiteral("0"));
    QCOMPARE(frame.GetSelection(), QStringLiteral("####(310)#########"));
    QCOMPARE(frame.GetFirstCodes(), QStringLiteral("####3#########"));
  }

  void labelClicksFollowTheCycle() {
    TfraLotFsChip frame;
    frame.SetSelection(U(kSelection));
    QSignalSpy changed(&frame, &TfraLotFsChip::changed);
    QTest::mouseClick(Label(frame, 2, 3), Qt::LeftButton);  // 30 -> 301
    QCOMPARE(Edit(frame, 2)->text(), QStringLiteral("301"));
    QTest::mouseClick(Label(frame, 1, 2), Qt::RightButton);  // 310 -> 30
    QCOMPARE(Edit(frame, 1)->text(), QStringLiteral("30"));
    QTest::mouseClick(Label(frame, 1, 1), Qt::RightButton);  // place 1 stays
    QCOMPARE(Edit(frame, 1)->text(), QStringLiteral("30"));
    QTest::mouseClick(Label(frame, 4, 1), Qt::LeftButton);  // 13 -> 3
    QCOMPARE(Edit(frame, 4)->text(), QStringLiteral("3"));
    QCOMPARE(Label(frame, 4, 2)->text(), QString());
    QCOMPARE(changed.count(), 4);
  }

  void buttonsChangeEveryPosition() {
    TfraLotFsChip frame;
    frame.SetSelection(U(kSelection));
    QSignalSpy changed(&frame, &TfraLotFsChip::changed);
    Press(frame, "全部清除");
    QCOMPARE(frame.GetSelection(), QStringLiteral("33311000000000"));
    Press(frame, "全部选择");
    QCOMPARE(frame.GetSelection(), U("(301)(301)(301)(103)(103)") + QStringLiteral("(013)").repeated(9));
    Press(frame, "智能选号");
    QCOMPARE(changed.count(), 2);
    std::deque<int> draws;
    for (int p = 0; p < 14; ++p) draws.insert(draws.end(), {1, 0, 4});
    frame.SetRandomSource([&draws](int) {
      const int v = draws.front();
      draws.pop_front();
      return v;
    });
    Press(frame, "随机选号");
    QCOMPARE(frame.GetSelection(), QStringLiteral("(10)").repeated(14));
    QCOMPARE(Label(frame, 14, 2)->text(), QStringLiteral("0"));
  }

  void setSelectionRefreshesAndTellsWhole() {
    TfraLotFsChip frame;
    QLabel info;
    frame.SetInfoLabel(&info);
    QCOMPARE(info.text(), QString());
    QVERIFY(frame.SetSelection(QStringLiteral("310,30,0,31,01,13,3,1,0,3,301,3,01,3")));
    QCOMPARE(Edit(frame, 11)->text(), QStringLiteral("301"));
    QCOMPARE(Label(frame, 11, 3)->text(), QStringLiteral("1"));
    QCOMPARE(info.text(), U("2 个三选，5 个双选，共 288 注"));
    QSignalSpy changed(&frame, &TfraLotFsChip::changed);
    QVERIFY(!frame.SetSelection(QString()));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!frame.SetSelection(QStringLiteral("1111111111111")));
    QCOMPARE(frame.GetSelection(), QStringLiteral("11111111111113"));
  }

  void numberButtonSetsTheAcceptedText() {
    TfraLotFsChip frame;
    frame.SetSelection(U(kSelection));
    QString seen, hint;
    QTimer::singleShot(0, this, [&] {
      auto* form = qobject_cast<TfrmInput*>(QApplication::activeModalWidget());
      if (form == nullptr) return;
      auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edtVal"));
      seen = edit->text();
      hint = form->findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
      edit->setText(QStringLiteral("0,1,3,0,1,3,0,1,3,0,1,3,0,13"));
      QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    Press(frame, "数字");
    QCOMPARE(seen, U(kSelection));
    QVERIFY2(hint.startsWith(U("请按标准格式输入投注复式")), qPrintable(hint));  // the input form is explained
    QCOMPARE(frame.GetSelection(), QStringLiteral("0130130130130(13)"));
  }
};

QTEST_MAIN(LotFsChipFrameTest)
#include "LotFsChipFrame_test.moc"
