#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

#include "construct/ui/FsKeepSetForm.h"

class FsKeepSetFormTest : public QObject {
  Q_OBJECT

 private slots:
  void textRoundTrips() {
    const struct {
      bool withMask;
      const char* in;
      const char* out;
    } cases[] = {
        {true, "中14保12:YnnnnnnnnnnnnY", "中14保12:YnnnnnnnnnnnnY"},
        {true, "中14保11", "中14保11:nnnnnnnnnnnnnn"},
        {true, "nonsense:YY", "中14保13:nnnnnnnnnnnnnn"},
        {false, "中14保12", "中14保12"},
        {false, "中14保11:YYYYYYYYYYYYYY", "中14保11"},
    };
    for (const auto& c : cases) {
      TfrmFsKeepSet form(c.withMask);
      form.SetText(QString::fromUtf8(c.in));
      QCOMPARE(form.Text(), QString::fromUtf8(c.out));
    }
  }

  void boxesMakeTheMask() {
    TfrmFsKeepSet form(true);
    form.findChild<QCheckBox*>(QStringLiteral("chkMatch3"))->setChecked(true);
    form.findChild<QComboBox*>(QStringLiteral("cbxJDSS"))->setCurrentIndex(1);
    QCOMPARE(form.Text(), QString::fromUtf8("中14保12:nnYnnnnnnnnnnn"));
  }
};

QTEST_MAIN(FsKeepSetFormTest)
#include "FsKeepSetForm_test.moc"
