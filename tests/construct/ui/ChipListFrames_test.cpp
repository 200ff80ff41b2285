/*
 * Checks two list frames. TfraLotDsChip keeps one character per match, "*" when unset, and reads
 * fourteen characters with or without commas; short input returns false and leaves the text
 * unchanged. TfraChipEigen shows only its visible matches, reads only 1, 0 and *, pads with "*"
 * when widened and caps the count at 14.
 */
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include "construct/ui/ChipListFrames.h"

class ChipListFramesTest : public QObject {
  Q_OBJECT

 private slots:
  void singleBetListsReadAndWrite() {
    TfraLotDsChip frame;
    QCOMPARE(frame.Text(), QStringLiteral("**************"));
    const struct {
      const char* in;
      bool ok;
      const char* out;
    } cases[] = {
        {"31*0310313*310", true, "31*0310313*310"},
        {"3,1,*,0,3,1,0,3,1,3,*,3,1,0", true, "31*0310313*310"},  // separators skipped
        {"31*03", false, "31*0310313*310"},                       // too short: unchanged
    };
    for (const auto& c : cases) {
      QCOMPARE(frame.SetText(QString::fromLatin1(c.in)), c.ok);
      QCOMPARE(frame.Text(), QString::fromLatin1(c.out));
    }
    QSignalSpy changed(&frame, &TfraLotDsChip::changed);
    auto* all = frame.findChild<QComboBox*>(QStringLiteral("cbxChipAll"));
    all->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it by hand; changed must fire once.
    emit all->activated(2);  // the list that sets every match
    QCOMPARE(frame.Text(), QStringLiteral("11111111111111"));
    QCOMPARE(changed.count(), 1);
  }

  void patternFollowsTheVisibleMatches() {
    TfraChipEigen frame;
    frame.SetVisibleCount(5);
    QCOMPARE(frame.Text(), QStringLiteral("*****"));
    QVERIFY(frame.SetText(QStringLiteral("1*0*1")));
    QCOMPARE(frame.Text(), QStringLiteral("1*0*1"));
    QVERIFY(!frame.SetText(QStringLiteral("1*0*3")));    // "3" is not a pattern character
    QVERIFY(!frame.SetText(QStringLiteral("1*0*1*")));   // one too many
    QCOMPARE(frame.Text(), QStringLiteral("1*0*1"));
    frame.SetVisibleCount(7);
    QCOMPARE(frame.Text(), QStringLiteral("1*0*1**"));
    frame.SetVisibleCount(99);
    QCOMPARE(frame.VisibleCount(), 14);
  }
};

QTEST_MAIN(ChipListFramesTest)
#include "ChipListFrames_test.moc"
