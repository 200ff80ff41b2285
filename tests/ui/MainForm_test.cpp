#include "app/ui/MainForm.h"

#include <QtTest>

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void hasProgramTitle() {
    TfrmMain window;
    QCOMPARE(window.windowTitle(), QString::fromUtf8("澜拓胜负彩 1.6"));
    QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
  }
};

QTEST_MAIN(MainFormTest)
#include "MainForm_test.moc"
