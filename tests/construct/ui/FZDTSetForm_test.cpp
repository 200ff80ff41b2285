#include "construct/ui/FZDTSetForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

template <typename T>
T* Child(QObject& form, const QString& name) {
  T* child = form.findChild<T*>(name);
  if (child == nullptr) qFatal("no control %s", qPrintable(name));
  return child;
}

}  // namespace

class FZDTSetFormTest : public QObject {
  Q_OBJECT

 private slots:
  void groupsMakeTheText() {
    TfrmFZDTSet form;
    QCOMPARE(form.windowTitle(), QString::fromUtf8("分组胆拖设置"));
    for (int p : {1, 2, 3}) Child<QCheckBox>(form, QStringLiteral("chkMatch%1").arg(p))->setChecked(true);
    auto* max = Child<QComboBox>(form, QStringLiteral("cbxMax"));
    QCOMPARE(max->count(), 4);  // 0 to the number of chosen matches
    Child<QComboBox>(form, QStringLiteral("cbxMin"))->setCurrentIndex(1);
    max->setCurrentIndex(2);
    Child<QPushButton>(form, QStringLiteral("btnAdd"))->click();
    for (int p : {1, 2, 3}) Child<QCheckBox>(form, QStringLiteral("chkMatch%1").arg(p))->setChecked(false);
    Child<QCheckBox>(form, QStringLiteral("chkMatch14"))->setChecked(true);
    Child<QPushButton>(form, QStringLiteral("btnAdd"))->click();
    QCOMPARE(form.Text(), QStringLiteral("YYYnnnnnnnnnnn:1-2;nnnnnnnnnnnnnY:0-1"));
    auto* list = Child<QListWidget>(form, QStringLiteral("lstGroup"));
    list->setCurrentRow(0);
    Child<QPushButton>(form, QStringLiteral("btnDelete"))->click();
    QCOMPARE(form.Text(), QStringLiteral("nnnnnnnnnnnnnY:0-1"));
  }

  void savedTextComesBack() {
    TfrmFZDTSet form;
    const QString text = QStringLiteral("YYYYnnnnnnnnnn:1-3;nnnnnnnnnnYYYY:0-4");
    form.SetText(text);
    QCOMPARE(Child<QListWidget>(form, QStringLiteral("lstGroup"))->count(), 2);
    QCOMPARE(form.Text(), text);
    form.SetText(QStringLiteral("6-10"));
    QCOMPARE(form.Text(), QString());
  }
};

QTEST_MAIN(FZDTSetFormTest)
#include "FZDTSetForm_test.moc"
