// The plug-in manager over a "zc.ini" of its own: rows from section
// "过滤插件", adding after reading a library's information, order and removal,
// and what "确定" and "取消" leave in the file.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

#include "base/ProgramHome.h"
#include "base/TextCodec.h"
#include "base/ui/Messenger.h"
#include "filters/engine/ui/FltSimulateFrame.h"
#include "filters/engine/ui/PluginManageForm.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_DllFilter.h"
#include "UiTestSupport.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

namespace {

// The zc.ini section with one entry per plug-in, valued version&_&vendor&_&library path.
const char* kSection = "过滤插件";

// Plug-in names as shown in column 0, from top to bottom.
QStringList Names(QTableWidget* grid) {
  QStringList names;
  for (int row = 0; row < grid->rowCount(); ++row) names << grid->item(row, 0)->text();
  return names;
}

}  // namespace

class PluginManageFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  // Recreated by init before every test slot, so each slot starts from the same three entries.
  std::unique_ptr<pd::TExtIniFile> ini_;

  // The key names currently in the plug-in section.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    ini_->ReadSection(kSection, keys);
    return keys;
  }

 private slots:
  // QtTest calls this before each slot. It points the program home at the temporary folder and
  // deletes any earlier zc.ini. It then writes three entries: one with a relative path using
  // backslashes, one absolute, and 丙 with a version alone.
  void init() {
    pd::base::SetProgramHome(home_.path().toStdString());
    QFile::remove(home_.filePath(QStringLiteral("zc.ini")));
    ini_ = std::make_unique<pd::TExtIniFile>(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    ini_->WriteString(kSection, "甲", "1.0&_&某甲&_&Com\\Flt\\flt\\a.so");
    ini_->WriteString(kSection, "乙", "2.1&_&某乙&_&/opt/b.so");
    ini_->WriteString(kSection, "丙", "3.0");
  }

  // The first row is selected on opening. Its relative path is completed with the program home
  // using '/' separators, while the second row's absolute path is shown as written.
  void opensWithOneRowPerEntry() {
    TfrmDllFltManage form(*ini_);
    QCOMPARE(form.windowTitle(), U("过滤插件管理器"));
    QCOMPARE(Child<QLabel>(form, "lblNote")->text(), U("注意：新添加的过滤插件在软件重新启动后生效。"));
    auto* grid = Child<QTableWidget>(form, "grdPlugins");
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), U(" 插件名称"));
    QCOMPARE(grid->horizontalHeaderItem(2)->text(), U("   开发商"));
    QVERIFY(grid->isColumnHidden(3));
    QCOMPARE(Names(grid), (QStringList{U("甲"), U("乙"), U("丙")}));
    QCOMPARE(grid->item(1, 1)->text(), U("2.1"));
    QCOMPARE(grid->item(1, 2)->text(), U("某乙"));
    // The selected row's library, completed with the program folder.
    QCOMPARE(Child<QLabel>(form, "lblFile")->text(), home_.filePath(QStringLiteral("Com/Flt/flt/a.so")));
    grid->setCurrentCell(1, 0);
    QCOMPARE(Child<QLabel>(form, "lblFile")->text(), QStringLiteral("/opt/b.so"));
  }

  void addReadsEachLibraryAndSkipsTheBadOnes() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmDllFltManage form(*ini_);
    QString startedIn;
    const QString missing = home_.filePath(QStringLiteral("none.so"));
    // chooseFiles is called in place of asking the user. It records the folder it starts in and
    // returns, in order, a library without the entry function, a missing file and a good library.
    form.chooseFiles = [&](QWidget*, const QString& folder) {
      startedIn = folder;
      return QStringList{QStringLiteral(SAMPLE_PLUGIN_BARE), missing, QStringLiteral(SAMPLE_PLUGIN)};
    };
    Child<QPushButton>(form, "btnAdd")->click();
    // The start folder is Com/Flt/flt under the program home, and it exists once the chooser is
    // opened.
    QCOMPARE(startedIn, home_.filePath(QStringLiteral("Com/Flt/flt")));
    QVERIFY(QDir(startedIn).exists());
    // Each bad library gets its own note, in the order chosen. Only the good one is added, as row
    // 3, selected, with name, version and vendor read from the library.
    QCOMPARE(messenger.Texts(Kind::Info),
             (QStringList{U("定位应用入口函数失败!\r\n") + QStringLiteral(SAMPLE_PLUGIN_BARE),
                          U("过滤插件没有成功装入!\r\n") + missing}));
    auto* grid = Child<QTableWidget>(form, "grdPlugins");
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->currentRow(), 3);
    QCOMPARE(grid->item(3, 0)->text(), U("主胜场数过滤"));
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("1.0"));
    QCOMPARE(grid->item(3, 2)->text(), QStringLiteral("PoolDesk"));
    QCOMPARE(Child<QLabel>(form, "lblFile")->text(), QStringLiteral(SAMPLE_PLUGIN));
    // Nothing is written before "确定".
    QCOMPARE(Keys().size(), size_t(3));
    // Only 确定 writes, and it stores the full library path.
    Child<QPushButton>(form, "btnOK")->click();
    QCOMPARE(ini_->ReadString(kSection, "主胜场数过滤", ""),
             std::string("1.0&_&PoolDesk&_&") + SAMPLE_PLUGIN);
  }

  void pluginsFromTheDataServiceAreOfferedFirst() {
    // The file dialog starts where downloaded plug-ins wait; they are only
    // added (and later loaded) when the user picks them.
    QVERIFY(QDir().mkpath(home_.filePath(QStringLiteral("Plugins/Incoming"))));
    QFile file(home_.filePath(QStringLiteral("Plugins/Incoming/ext.so")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // StartFolder prefers Plugins/Incoming only while a file is there. Once the file is removed it
    // falls back to Com/Flt/flt, even though the folder still exists.
    QCOMPARE(TfrmDllFltManage::StartFolder(), home_.filePath(QStringLiteral("Plugins/Incoming")));
    QVERIFY(QFile::remove(home_.filePath(QStringLiteral("Plugins/Incoming/ext.so"))));
    QCOMPARE(TfrmDllFltManage::StartFolder(), home_.filePath(QStringLiteral("Com/Flt/flt")));
  }

  void okWritesTheRowsInGridOrder() {
    TfrmDllFltManage form(*ini_);
    auto* grid = Child<QTableWidget>(form, "grdPlugins");
    grid->setCurrentCell(0, 0);
    // btnDown moves the selected row down and the selection with it. On the last row it does
    // nothing.
    Child<QPushButton>(form, "btnDown")->click();  // 乙 甲 丙
    Child<QPushButton>(form, "btnDown")->click();  // 乙 丙 甲
    Child<QPushButton>(form, "btnDown")->click();  // stays last
    QCOMPARE(Names(grid), (QStringList{U("乙"), U("丙"), U("甲")}));
    QCOMPARE(grid->currentRow(), 2);
    Child<QPushButton>(form, "btnUp")->click();  // 乙 甲 丙
    grid->setCurrentCell(0, 0);
    // btnDelete removes the selected row.
    Child<QPushButton>(form, "btnDelete")->click();  // 甲 丙
    QCOMPARE(Names(grid), (QStringList{U("甲"), U("丙")}));
    grid->item(1, 0)->setText(QString());  // a row without a name is not written
    // 确定 rewrites the section from the grid. 乙 was deleted and 丙 has no name, so only 甲 remains,
    // with its value unchanged, relative path included.
    Child<QPushButton>(form, "btnOK")->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(Keys(), std::vector<std::string>{"甲"});
    QCOMPARE(ini_->ReadString(kSection, "甲", ""), std::string("1.0&_&某甲&_&Com\\Flt\\flt\\a.so"));
  }

  void hooksShowLoadMessagesOnTheGuiThread() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    // Installs the settings, a load-message handler and a stat handler. The lambda returns
    // name|condition|topic so that the call can be checked.
    pd::ui::InstallFilterPluginHooks(*ini_, [](const QString& name, const QString& condition, int topic) {
      return name + QLatin1Char('|') + condition + QLatin1Char('|') + QString::number(topic);
    });
    QCOMPARE(pd::PluginSettings(), ini_.get());
    const std::string missing = home_.filePath(QStringLiteral("gone.so")).toStdString();
    std::atomic<bool> done = false;
    // Loading a missing library off the GUI thread raises a message. QTRY_VERIFY keeps the event
    // loop running until the worker finishes, and the message must still reach the messenger.
    std::thread worker([&] {
      pd::TDllFilter filter("甲", missing);
      done = true;
    });
    QTRY_VERIFY(done.load());
    worker.join();
    QCOMPARE(messenger.Texts(Kind::Info), QStringList{U("过滤插件没有成功装入!\r\n") + QString::fromStdString(missing)});
    // Libraries speak GBK both ways; the assistant is asked in the program's text.
    const std::string gbkName = pd::base::Utf8ToGbk("甲");
    // FilterStatCallback takes and returns GBK, while the handler works on the program's text.
    // Converting the result back gives 甲|2|2002.
    QCOMPARE(QString::fromStdString(pd::base::GbkToUtf8(FilterStatCallback(gbkName.c_str(), "2", 2002))),
             U("甲|2|2002"));
    // Clears all three hooks so that later slots start without them.
    pd::SetPluginSettings(nullptr);
    pd::SetPluginMessageHandler(nullptr);
    pd::SetFilterStatHandler(nullptr);
  }

  void cancelWritesNothing() {
    const std::string before = ini_->Text();
    TfrmDllFltManage form(*ini_);
    Child<QTableWidget>(form, "grdPlugins")->setCurrentCell(0, 0);
    Child<QPushButton>(form, "btnDelete")->click();
    Child<QPushButton>(form, "btnCancel")->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // Cancel after a delete leaves the file text exactly as it was.
    QCOMPARE(ini_->Text(), before);
  }

  void pluginRowWindowSimulatesThroughTheLibrary() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    ini_->WriteString(kSection, "主胜场数过滤", std::string("1.0&_&PoolDesk&_&") + SAMPLE_PLUGIN);
    pd::SetPluginSettings(ini_.get());
    // The window takes its plug-in by name and finds the library through the entry registered in
    // PluginSettings.
    TfrmPluginFltSet form("主胜场数过滤");
    QCOMPARE(form.windowTitle(), U("主胜场数过滤"));
    auto* page = Child<TfraFltSimulate>(form, "fraFltSimulate");
    // More than three home wins deletes the bet: the library counts seven.
    form.SetText(QStringLiteral("3"));
    Child<QLineEdit>(*page, "edtAChip")->setText(QStringLiteral("33333331111111"));
    Child<QPushButton>(*page, "btnSimulate")->click();
    auto* texts = Child<QListWidget>(*page, "lstItemText");
    QCOMPARE(texts->count(), 1);
    QCOMPARE(texts->item(0)->text(), U("主胜场数"));
    QCOMPARE(Child<QListWidget>(*page, "lstItemValue")->item(0)->text(), QStringLiteral("7"));
    QCOMPARE(Child<QLabel>(*page, "lblResult")->text(), U("滤除"));
    form.SetText(QStringLiteral("9"));
    Child<QPushButton>(*page, "btnSimulate")->click();
    QCOMPARE(Child<QLabel>(*page, "lblResult")->text(), U("保留"));
    // A condition the library refuses.
    form.SetText(QStringLiteral("abc"));
    Child<QPushButton>(*page, "btnSimulate")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，过滤条件未设置或设置错误!"));

    // Once the registration is gone the library's dialog is not opened.
    ini_->EraseSection(kSection);
    QVERIFY(!form.OpenLibraryDialog());
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，该过滤插件尚未注册，请在“过滤插件管理”中添加！"));
    // Clears the settings hook so that later slots do not see this ini.
    pd::SetPluginSettings(nullptr);
  }
};

QTEST_MAIN(PluginManageFormTest)
#include "PluginManageForm_test.moc"
