#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "base/ui/Desktop.h"

// Qt's own buttons and dialogs speak Chinese once the translations are in.
class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(pd::ui::InstallQtTranslations(), "qtbase_zh_CN.qm not found"); }

  void standardButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << QString::fromUtf8("确定");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QString::fromUtf8("取消");
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QString::fromUtf8("是");
    QTest::newRow("No") << int(QDialogButtonBox::No) << QString::fromUtf8("否");
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << QString::fromUtf8("保存");
  }
  void standardButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QDialogButtonBox box(static_cast<QDialogButtonBox::StandardButton>(button));
    const QString shown = box.button(static_cast<QDialogButtonBox::StandardButton>(button))->text();
    QVERIFY2(shown.contains(text), qPrintable(shown));
  }

  void fileDialogLabels() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    const QString all = labels.join(QLatin1Char('|'));
    QVERIFY2(!all.contains(QStringLiteral("Look in")) && !all.contains(QStringLiteral("File name")), qPrintable(all));
    QVERIFY2(all.contains(QString::fromUtf8("文件名")), qPrintable(all));
  }
};

QTEST_MAIN(QtTranslationsTest)
#include "QtTranslations_test.moc"
