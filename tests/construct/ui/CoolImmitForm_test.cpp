/*
 * Checks TfrmCoolImmit.Setup. A valid saved text replaces both grid and limits; otherwise the
 * selection is loaded with empty positions opened to every code and limits 0-2. Child stops the
 * run with qFatal when a named control is missing.
 */
#include "construct/ui/CoolImmitForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "construct/ui/LotFsChipFrame.h"

namespace {

template <typename T>
T* Child(QObject& form, const QString& name) {
  T* child = form.findChild<T*>(name);
  if (child == nullptr) qFatal("no control %s", qPrintable(name));
  return child;
}

}  // namespace

class CoolImmitFormTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithTheSelectionAndDefaults() {
    TfrmCoolImmit form;
    QCOMPARE(form.windowTitle(), QString::fromUtf8("冷号注水"));
    // "6-10" is not a valid saved text, so the selection and default limits are used.
    form.Setup(QStringLiteral("(31)#333333333333"), QStringLiteral("6-10"));
    QCOMPARE(form.Text(), QStringLiteral("(31)(013)333333333333:0-2"));
    QCOMPARE(Child<QComboBox>(form, QStringLiteral("cbxMax"))->count(), 13);
  }

  void savedTextReplacesGridAndLimits() {
    TfrmCoolImmit form;
    form.Setup(QStringLiteral("33333333333333"), QStringLiteral("(01)#111111111111:1-3"));
    QCOMPARE(form.Text(), QStringLiteral("(01)#111111111111:1-3"));
    Child<QLineEdit>(form, QStringLiteral("edtChip2"))->setText(QStringLiteral("0"));
    // The combo index is read as the limit value, so index 5 writes max 5.
    Child<QComboBox>(form, QStringLiteral("cbxMax"))->setCurrentIndex(5);
    QCOMPARE(form.Text(), QStringLiteral("(01)0111111111111:1-5"));
  }
};

QTEST_MAIN(CoolImmitFormTest)
#include "CoolImmitForm_test.moc"
