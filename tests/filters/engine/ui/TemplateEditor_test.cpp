/*
 * Drives the template editor and template picker dialogs through their named child controls and
 * checks the GBK-encoded files they write. Each test installs a ScriptedMessenger through
 * ScopedMessenger, so warnings and yes/no questions are recorded and answered by the script rather
 * than shown. Each test also works in a fresh ScratchFolder. The modal entry points on
 * TTemplateEditor are driven by a zero-delay timer that finds the active modal dialog once its
 * event loop starts, presses its buttons, and sets a flag proving the callback actually ran.
 */
#include "filters/engine/ui/TemplateEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <string>

#include "base/ScratchFolder.h"
#include "base/TextCodec.h"
#include "base/ui/Messenger.h"

using pd::test::ReadFile;
using pd::test::ScratchFolder;
using pd::test::WriteFile;
using Kind = pd::ui::ScriptedMessenger::Kind;

namespace {

// Looks up a control by object name and aborts the whole run with qFatal if it is missing, so a
// renamed control fails loudly instead of dereferencing null.
template <typename T>
T* Child(QObject& form, const QString& name) {
  T* child = form.findChild<T*>(name);
  if (child == nullptr) qFatal("no control %s", qPrintable(name));
  return child;
}

QString U(const char* text) { return QString::fromUtf8(text); }

void Click(QObject& form, const char* name) { Child<QPushButton>(form, QString::fromLatin1(name))->click(); }

void SetText(QObject& form, const char* name, const char* text) {
  Child<QLineEdit>(form, QString::fromLatin1(name))->setText(U(text));
}

// Picks the combo item whose text is exactly the decimal form of value; values outside the combo's
// range abort the run instead of silently leaving the old choice.
void Choose(QObject& form, const char* name, int value) {
  auto* box = Child<QComboBox>(form, QString::fromLatin1(name));
  const int index = box->findText(QString::number(value));
  if (index < 0) qFatal("%s offers no %d", name, value);
  box->setCurrentIndex(index);
}

// Reads the combo's current text back as an int; toInt() yields 0 for non-numeric text.
int Chosen(QObject& form, const char* name) {
  return Child<QComboBox>(form, QString::fromLatin1(name))->currentText().toInt();
}

void SelectTemplate(QObject& form, const char* name) {
  auto* list = Child<QListWidget>(form, QStringLiteral("lstTemplates"));
  const auto found = list->findItems(U(name), Qt::MatchExactly);
  if (found.isEmpty()) qFatal("no template %s", name);
  list->setCurrentItem(found.front());
}

// An out-of-range row gives a null item, which just clears the current item.
void SelectLine(QObject& form, int row) {
  auto* list = Child<QTreeWidget>(form, QStringLiteral("lstLines"));
  list->setCurrentItem(list->topLevelItem(row));
}

QStringList Templates(QObject& form) {
  QStringList names;
  auto* list = Child<QListWidget>(form, QStringLiteral("lstTemplates"));
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// Each row of the line list as its cells joined by " ".
QStringList ShownLines(QObject& form) {
  QStringList rows;
  auto* list = Child<QTreeWidget>(form, QStringLiteral("lstLines"));
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    // Trimming matters for lines the file could not parse, such as "不明的行": only the first cell is
    // filled, so without it the row would end in two spaces.
    rows << QStringList{item->text(0), item->text(1), item->text(2)}.join(QLatin1Char(' ')).trimmed();
  }
  return rows;
}

// Template files are stored in GBK, so expected file bytes are built with Gbk() and compared raw,
// while FileText() decodes a file for comparison as UTF-8 text.
std::string Gbk(const char* utf8) { return pd::base::Utf8ToGbk(utf8); }
std::string FileText(const std::string& path) { return pd::base::DecodeFileText(ReadFile(path)); }

// Read against the expected file text "7-10@_@4-12" in the first case: with hitMin set to 7, the
// written hitMax 10 and super range 4..12 are these defaults, and the combo items run from 0 to
// 14.
TTemplateBounds MediaBounds() { return {0, 14, 6, 10, 4, 12}; }
TTemplateBounds ComparisonBounds() { return {-14, 14, -2, 2, -4, 4}; }

// Two templates: the first has one parsed line plus one line without "=", which the editor must
// keep verbatim; the second must survive edits to the first unchanged.
const char* const kMediaFile =
    "[旧模板]\r\n"
    "胜负媒体=1-2@_@3-4\r\n"
    "不明的行\r\n"
    "[另一个]\r\n"
    "进球媒体=0-14@_@0-14\r\n";

}  // namespace

class TemplateEditorTest : public QObject {
  Q_OBJECT

 private slots:
  // A line is written as key=hitMin<sep>hitMax@_@superMin<sep>superMax under its [template]
  // header, with CRLF endings. The '~' case checks negative bounds and keys holding '|'.
  void newTemplateAndLineAreWrittenOnOk() {
    const struct {
      char separator;
      TTemplateBounds bounds;
      const char* key;
      int hitMin;
      const char* expected;
    } cases[] = {
        {'-', MediaBounds(), "胜负媒体", 7, "[新模板]\r\n胜负媒体=7-10@_@4-12\r\n"},
        {'~', ComparisonBounds(), "胜负媒体|进球媒体", -3, "[新模板]\r\n胜负媒体|进球媒体=-3~2@_@-4~4\r\n"},
    };
    for (const auto& c : cases) {
      pd::ui::ScriptedMessenger messenger;
      pd::ui::ScopedMessenger scope(messenger);
      ScratchFolder folder;
      // The "data" subfolder does not exist yet, so pressing OK must create it as well as the
      // file.
      const std::string path = folder / "data/set.mtm";
      TfrmTemplateEdit form(path, c.separator, c.bounds);
      QCOMPARE(form.windowTitle(), U("模板编辑"));
      QVERIFY(Templates(form).isEmpty());

      SetText(form, "edtTemplateName", "新模板");
      Click(form, "btnAddTemplate");
      QCOMPARE(Templates(form), QStringList{U("新模板")});
      // A new line starts with the default ranges.
      QCOMPARE(Chosen(form, "cbxHitMin"), c.bounds.hitMin);
      QCOMPARE(Chosen(form, "cbxHitMax"), c.bounds.hitMax);
      QCOMPARE(Chosen(form, "cbxSuperMin"), c.bounds.superMin);
      QCOMPARE(Chosen(form, "cbxSuperMax"), c.bounds.superMax);
      auto* box = Child<QComboBox>(form, QStringLiteral("cbxHitMin"));
      // The first and last combo items are the bounds' lowest and highest values, so every range
      // choice lies within them.
      QCOMPARE(box->itemText(0).toInt(), c.bounds.lowest);
      QCOMPARE(box->itemText(box->count() - 1).toInt(), c.bounds.highest);

      SetText(form, "edtKey", c.key);
      Choose(form, "cbxHitMin", c.hitMin);
      Click(form, "btnAddLine");
      QVERIFY(!std::filesystem::exists(path));  // nothing is written before "确定"
      Click(form, "btnOK");
      QCOMPARE(form.result(), int(QDialog::Accepted));
      QCOMPARE(messenger.Messages().size(), std::size_t{0});
      // No messages were raised, and the file holds exactly one template with one line.
      QCOMPARE(ReadFile(path), Gbk(c.expected));
    }
  }

  // Checks that lines the editor cannot parse and templates not touched are written back as they
  // were read.
  void editingKeepsOtherTemplatesAndUnreadLines() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    ScratchFolder folder;
    const std::string path = folder / "ZCMTSet.mtm";
    WriteFile(path, Gbk(kMediaFile));
    TfrmTemplateEdit form(path, '-', MediaBounds());
    QCOMPARE(Templates(form), (QStringList{U("旧模板"), U("另一个")}));
    SelectTemplate(form, "旧模板");
    QCOMPARE(ShownLines(form), (QStringList{U("胜负媒体 1-2 3-4"), U("不明的行")}));

    // Selecting a line shows it in the fields; "修改" changes it.
    SelectLine(form, 0);
    QCOMPARE(Child<QLineEdit>(form, QStringLiteral("edtKey"))->text(), U("胜负媒体"));
    QCOMPARE(Chosen(form, "cbxHitMin"), 1);
    QCOMPARE(Chosen(form, "cbxSuperMax"), 4);
    // "修改" replaces the selected row with the current field values, so only superMax changes here:
    // row 0 becomes 1-2 and 3-9.
    Choose(form, "cbxSuperMax", 9);
    Click(form, "btnEditLine");
    SetText(form, "edtKey", "半场媒体");
    // The range fields still hold the edited values, so the added line copies 1-2 and 3-9 under
    // the new key.
    Click(form, "btnAddLine");
    SetText(form, "edtTemplateName", "改过的");
    Click(form, "btnRenameTemplate");
    QCOMPARE(Templates(form), (QStringList{U("改过的"), U("另一个")}));
    QCOMPARE(ShownLines(form), (QStringList{U("胜负媒体 1-2 3-9"), U("不明的行"), U("半场媒体 1-2 3-9")}));
    SelectLine(form, 2);
    // Deleting the just-added row 2 leaves the renamed template with its edited line and its
    // unparsed line in the original order.
    Click(form, "btnDeleteLine");
    Click(form, "btnOK");
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(FileText(path), U("[改过的]\r\n"
                               "胜负媒体=1-2@_@3-9\r\n"
                               "不明的行\r\n"
                               "[另一个]\r\n"
                               "进球媒体=0-14@_@0-14\r\n")
                                 .toStdString());
  }

  void cancelWritesNothing() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    ScratchFolder folder;
    const std::string path = folder / "ZCMTSet.mtm";
    const std::string missing = folder / "none.mtm";
    WriteFile(path, Gbk(kMediaFile));
    // Runs once against an existing file and once against a path that does not exist, so Cancel is
    // checked both when there is something to overwrite and when there is something to create.
    for (const std::string& file : {path, missing}) {
      TfrmTemplateEdit form(file, '-', MediaBounds());
      SetText(form, "edtTemplateName", "新模板");
      Click(form, "btnAddTemplate");
      SetText(form, "edtKey", "胜负媒体");
      Click(form, "btnAddLine");
      // Modified() reports the unsaved edits, yet Cancel must still drop them.
      QVERIFY(form.Modified());
      Click(form, "btnCancel");
      QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    // The existing file keeps its exact bytes, and the missing one is never created.
    QCOMPARE(ReadFile(path), Gbk(kMediaFile));
    QVERIFY(!std::filesystem::exists(missing));
  }

  void deletingATemplateAsksFirst() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    ScratchFolder folder;
    const std::string path = folder / "ZCMTSet.mtm";
    WriteFile(path, Gbk(kMediaFile));
    TfrmTemplateEdit form(path, '-', MediaBounds());
    SelectTemplate(form, "旧模板");

    // The scripted answer applies to the next question: "no" must leave both templates in place.
    messenger.Answer(false);
    Click(form, "btnDeleteTemplate");
    QCOMPARE(Templates(form), (QStringList{U("旧模板"), U("另一个")}));
    messenger.Answer(true);
    Click(form, "btnDeleteTemplate");
    QCOMPARE(Templates(form), QStringList{U("另一个")});
    QCOMPARE(messenger.Texts(Kind::Ask), (QStringList{U("确实要删除该模板吗？"), U("确实要删除该模板吗？")}));
    // After the deletion the remaining template is current and its line is shown.
    QCOMPARE(ShownLines(form), QStringList{U("进球媒体 0-14 0-14")});

    Click(form, "btnOK");
    QCOMPARE(FileText(path), std::string("[另一个]\r\n进球媒体=0-14@_@0-14\r\n"));
  }

  // Each case starts with a fresh form and messenger, so the first warning recorded is the one
  // caused by that case's input.
  void badInputIsRefusedWithAWarning() {
    const struct {
      const char* templateName;  // typed before "添加" of a template; null adds none
      const char* key;
      int hitMin, hitMax;
      const char* warning;
    } cases[] = {
        {"", "胜负媒体", 6, 10, "请输入模板名称！"},
        {nullptr, "胜负媒体", 6, 10, "请先选择一个模板！"},
        {"T", "", 6, 10, "请输入项目名称！"},
        {"T", "胜负媒体", 11, 10, "范围的下限不能大于上限！"},
        {"T", "a=b", 6, 10, nullptr},  // the file's own message
    };
    for (const auto& c : cases) {
      pd::ui::ScriptedMessenger messenger;
      pd::ui::ScopedMessenger scope(messenger);
      ScratchFolder folder;
      // The file does not exist, so the form starts with no templates.
      TfrmTemplateEdit form(folder / "set.mtm", '-', MediaBounds());
      if (c.templateName != nullptr) {
        SetText(form, "edtTemplateName", c.templateName);
        Click(form, "btnAddTemplate");
      }
      SetText(form, "edtKey", c.key);
      Choose(form, "cbxHitMin", c.hitMin);
      Choose(form, "cbxHitMax", c.hitMax);
      Click(form, "btnAddLine");
      QVERIFY(ShownLines(form).isEmpty());
      // The first warning says what was wrong (without a template, adding the line warns again).
      const QStringList warnings = messenger.Texts(Kind::Warn);
      QVERIFY(!warnings.isEmpty());
      if (c.warning != nullptr)
        QCOMPARE(warnings.front(), U(c.warning));
      else
        QVERIFY(warnings.front().startsWith(U("对不起，")));
    }
  }

  // Adding a template under a name that already exists asks first. "No" changes nothing; "yes"
  // replaces it in place with an empty template.
  void addingAnExistingNameAsksToReplaceIt() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    ScratchFolder folder;
    const std::string path = folder / "ZCMTSet.mtm";
    WriteFile(path, Gbk(kMediaFile));
    TfrmTemplateEdit form(path, '-', MediaBounds());
    SelectTemplate(form, "另一个");
    SetText(form, "edtTemplateName", "旧模板");

    messenger.Answer(false);
    Click(form, "btnAddTemplate");
    SelectTemplate(form, "旧模板");
    // Declining kept the old template with both of its lines.
    QCOMPARE(ShownLines(form).size(), 2);
    SetText(form, "edtTemplateName", "旧模板");
    messenger.Answer(true);
    Click(form, "btnAddTemplate");
    QCOMPARE(messenger.Texts(Kind::Ask), (QStringList{U("该模板已经存在，要替换它吗？"), U("该模板已经存在，要替换它吗？")}));
    QCOMPARE(Templates(form), (QStringList{U("旧模板"), U("另一个")}));
    // The replacement keeps the old position in the list but has no lines.
    QVERIFY(ShownLines(form).isEmpty());

    // Renaming onto another template's name is refused.
    SetText(form, "edtTemplateName", "另一个");
    Click(form, "btnRenameTemplate");
    // The rename is refused with exactly one warning, the only warning of this test, and no
    // question.
    QCOMPARE(messenger.Texts(Kind::Warn).size(), 1);
    QCOMPARE(Templates(form), (QStringList{U("旧模板"), U("另一个")}));
  }

  void pickerShowsLinesAndGivesTheChosenName() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    ScratchFolder folder;
    const std::string path = folder / "ZCCompSet.mtm";
    WriteFile(path, Gbk("[甲]\r\nA|B=-2~2@_@-4~4\r\n[乙]\r\nC|D=-14~-3@_@0~14\r\n"));

    // The picker opens with the first template current and its lines shown, split with the '~'
    // separator.
    TfrmTemplateSelect form(path, '~');
    QCOMPARE(form.windowTitle(), U("选择模板"));
    QCOMPARE(Templates(form), (QStringList{U("甲"), U("乙")}));
    QCOMPARE(form.SelectedName(), U("甲"));
    QCOMPARE(ShownLines(form), QStringList{U("A|B -2~2 -4~4")});
    SelectTemplate(form, "乙");
    QCOMPARE(ShownLines(form), QStringList{U("C|D -14~-3 0~14")});
    Click(form, "btnOK");
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.SelectedName(), U("乙"));

    // Nothing to choose from: "确定" does not close.
    TfrmTemplateSelect empty(folder / "none.mtm", '~');
    // The dialog must be shown first; otherwise isVisible() would be false whether or not OK
    // closed it.
    empty.show();
    Click(empty, "btnOK");
    QVERIFY(empty.isVisible());
    QCOMPARE(messenger.Texts(Kind::Warn), QStringList{U("请选择一个模板！")});
  }

  void selectModGivesTheNameOrNothing() {
    ScratchFolder folder;
    const std::string path = folder / "ZCMTSet.mtm";
    WriteFile(path, Gbk(kMediaFile));
    // No messenger is scoped here; the bounds are set through SetShotBound instead of a bounds
    // struct.
    TTemplateEditor editor('-');
    editor.SetShotBound(0, 14, 6, 10, 4, 12);
    for (const char* button : {"btnOK", "btnCancel"}) {
      bool seen = false;
      // The zero-delay timer fires only once SelectMod's modal loop is running, so
      // activeModalWidget() is the picker. If no modal picker is found the callback returns, and
      // the check on seen fails the test.
      QTimer::singleShot(0, this, [&] {
        auto* form = qobject_cast<TfrmTemplateSelect*>(QApplication::activeModalWidget());
        if (form == nullptr) return;
        seen = true;
        SelectTemplate(*form, "另一个");
        Click(*form, button);
      });
      const QString chosen = editor.SelectMod(path, nullptr);
      QVERIFY(seen);
      // OK returns the chosen template's name; Cancel returns an empty string even though a
      // template was selected.
      QCOMPARE(chosen, QString::fromLatin1(button) == QStringLiteral("btnOK") ? U("另一个") : QString());
    }
  }

  void modeFileEditUsesTheBoundsAndSaves() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    ScratchFolder folder;
    // ModeFileEdit opens the editor on a path whose "Data" folder does not yet exist; OK must
    // create both the folder and the file.
    const std::string path = folder / "Data/ZCCompSet.mtm";
    TTemplateEditor editor('~');
    editor.SetShotBound(-14, 14, -2, 2, -4, 4);
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto* form = qobject_cast<TfrmTemplateEdit*>(QApplication::activeModalWidget());
      if (form == nullptr) return;
      seen = true;
      SetText(*form, "edtTemplateName", "T");
      Click(*form, "btnAddTemplate");
      SetText(*form, "edtKey", "X|Y");
      Click(*form, "btnAddLine");
      Click(*form, "btnOK");
    });
    editor.ModeFileEdit(path, nullptr);
    QVERIFY(seen);
    // The new line takes SetShotBound's default ranges, -2~2 and -4~4, written with the editor's
    // '~' separator.
    QCOMPARE(ReadFile(path), std::string("[T]\r\nX|Y=-2~2@_@-4~4\r\n"));
  }
};

QTEST_MAIN(TemplateEditorTest)
#include "TemplateEditor_test.moc"
