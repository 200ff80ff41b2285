// The condition list's item hints and the setting "FltItemHint".
#include <QCheckBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "UiTestSupport.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/ui/FltLinesFrame.h"

using pd::test::Child;
using pd::test::U;

class FltLinesFrameTest : public QObject {
  Q_OBJECT

 private slots:
  // LineHint reads K as 保留 and D as 滤除, and lists a mask's 'Y' positions counting from 1. A '-'
  // between two masks reads as 减, and a line with no mask is left as typed.
  void linesReadAsTheUserWouldSayThem() {
    const struct {
      const char* line;
      const char* hint;
    } cases[] = {
        {"K|胜场数:YYnnnnnnnnnnnY:2~4", "保留 胜场数；场次 1,2,14；2~4"},
        {"D|积分和:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:0~3", "滤除 积分和；场次 1,2,3,4,5,6,7 减 场次 8,9,10,11,12,13,14；0~3"},
        {"3(31)############:0~2", "3(31)############；0~2"},  // no mask: as it is
        {"K|31031031031031", "保留 31031031031031"},
    };
    for (const auto& c : cases) QCOMPARE(pd::ui::LineHint(U(c.line)), U(c.hint));
  }

  // Each item's tooltip carries its hint and follows edits to the item. Unchecking chkFltItemHint
  // clears the tooltips. When the frame is destroyed the off state is written to FltItemHint under
  // SYSTEM, and a new frame reads it back.
  void hintsFollowTheSettingWhichIsWrittenBackOnClose() {
    QTemporaryDir dir;
    pd::TExtIniFile ini((dir.path() + QStringLiteral("/zc.ini")).toStdString());
    {
      TfraFltLines lines(nullptr);
      lines.SetHintSettings(&ini);  // default on
      lines.SetLines({U("K|胜场数:YYnnnnnnnnnnnY:2~4")});
      lines.AddLine(U("D|平场数:nnnnnnnnnnnnnY:1~1"), false);
      auto* list = Child<QListWidget>(lines, "lstCondition");
      QCOMPARE(list->item(1)->toolTip(), U("滤除 平场数；场次 14；1~1"));
      list->item(0)->setText(U("K|负场数:Ynnnnnnnnnnnnn:0~0"));
      QCOMPARE(list->item(0)->toolTip(), U("保留 负场数；场次 1；0~0"));
      Child<QCheckBox>(lines, "chkFltItemHint")->setChecked(false);
      QVERIFY(list->item(0)->toolTip().isEmpty());
    }
    QVERIFY(!ini.ReadBool("SYSTEM", "FltItemHint", true));
    TfraFltLines again(nullptr);
    again.SetHintSettings(&ini);
    QVERIFY(!again.HintsOn());
    again.AddLine(U("K|胜场数:YYnnnnnnnnnnnY:2~4"), false);
    QVERIFY(Child<QListWidget>(again, "lstCondition")->item(0)->toolTip().isEmpty());
  }
};

QTEST_MAIN(FltLinesFrameTest)
#include "FltLinesFrame_test.moc"
