/*
 * Builds the filter plug-in manager window and the settings window of one plug-in row, and
 * connects plug-in filters to the program's settings store, message box and statistics assistant.
 * TfrmDllFltManage loads the registration section into a grid with one row per key and a hidden
 * file column. The user adds libraries through chooseFiles and AddFiles, deletes rows and moves
 * them up or down, and on "确定" Save erases the section and rewrites it in grid order; the window
 * closes only when Save succeeds. TfrmPluginFltSet holds one condition line, passes it with its
 * dialog context to the registered library's own dialog and shows the condition that comes back.
 */
#include "filters/engine/ui/PluginManageForm.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "base/ProgramHome.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Help.h"
#include "filters/engine/ui/FltSimulateFrame.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_DllFilter.h"

namespace {

// U reads a UTF-8 literal; Q and S convert between std::string and QString, using Qt's UTF-8
// conversions.
QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Column order matches the header labels; kFile is hidden and holds the stored library path that
// Save writes back and ShowFile resolves for display.
enum Column { kName, kVersion, kAuthor, kFile };

// Each button gets an object name so it can be found by name inside the window.
QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// Runs the call on the GUI thread and waits for it.
template <typename F>
void OnGuiThread(F call) {
  // With no application object, or when already on its thread, the call runs directly, because a
  // blocking queued call made on the GUI thread itself would wait forever. Otherwise the call is
  // queued to the application's thread and the caller blocks until it finishes, so callers may
  // capture their locals by reference.
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() == app->thread())
    call();
  else
    QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

}  // namespace

void pd::ui::InstallFilterPluginHooks(
    pd::TExtIniFile& ini, std::function<QString(const QString&, const QString&, int)> statAssistant) {
  pd::SetPluginSettings(&ini);
  // Filters may be made on any thread; the message is shown on the GUI thread, and the handler
  // returns only after the message box has closed.
  pd::SetPluginMessageHandler([](const std::string& message) {
    OnGuiThread([&] { pd::ui::Messenger().Info(Q(message)); });
  });
  // An empty assistant clears the stat handler rather than installing a wrapper that would call an
  // empty function.
  if (!statAssistant) {
    pd::SetFilterStatHandler(nullptr);
    return;
  }
  // The assistant is copied into the handler. The answer is filled in on the GUI thread and
  // returned only after that call has finished, so the reference capture stays valid.
  pd::SetFilterStatHandler([statAssistant](const std::string& name, const std::string& condition, int topic) {
    std::string answer;
    OnGuiThread([&] { answer = S(statAssistant(Q(name), Q(condition), topic)); });
    return answer;
  });
}

TfrmDllFltManage::TfrmDllFltManage(pd::TExtIniFile& ini, QWidget* parent) : QDialog(parent), ini_(ini) {
  setObjectName(QStringLiteral("frmDllFltManage"));
  setWindowTitle(U("过滤插件管理器"));
  resize(560, 380);

  auto* note = new QLabel(U("注意：新添加的过滤插件在软件重新启动后生效。"), this);
  note->setObjectName(QStringLiteral("lblNote"));

  // Four columns in the order of Column; the file column is hidden right after the headers are
  // set.
  grdPlugins_ = new QTableWidget(0, 4, this);
  grdPlugins_->setObjectName(QStringLiteral("grdPlugins"));
  grdPlugins_->setHorizontalHeaderLabels({U(" 插件名称"), U(" 版本号"), U("   开发商"), U("文件名")});
  grdPlugins_->setColumnHidden(kFile, true);
  grdPlugins_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdPlugins_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdPlugins_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdPlugins_->verticalHeader()->setVisible(false);
  grdPlugins_->horizontalHeader()->setStretchLastSection(true);
  grdPlugins_->setColumnWidth(kName, 200);
  grdPlugins_->setColumnWidth(kVersion, 90);

  lblFile_ = new QLabel(this);
  lblFile_->setObjectName(QStringLiteral("lblFile"));
  lblFile_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* btnAdd = Button(U("添加"), "btnAdd", this);
  auto* btnDelete = Button(U("删除"), "btnDelete", this);
  auto* btnUp = Button(U("↑"), "btnUp", this);
  auto* btnDown = Button(U("↓"), "btnDown", this);
  auto* side = new QVBoxLayout;
  side->addWidget(btnAdd);
  side->addWidget(btnDelete);
  side->addSpacing(12);
  side->addWidget(btnUp);
  side->addWidget(btnDown);
  side->addStretch();

  auto* middle = new QHBoxLayout;
  middle->addWidget(grdPlugins_, 1);
  middle->addLayout(side);

  auto* buttons = pd::ui::OkCancelButtons(this);
  buttons->addButton(pd::ui::HelpButton(this, kHelpTopic), QDialogButtonBox::HelpRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addLayout(middle, 1);
  layout->addWidget(lblFile_);
  layout->addWidget(buttons);

  // Default chooser; the filter offers *.so and *.bit files. AddClicked treats an empty function
  // as "no files chosen".
  chooseFiles = [](QWidget* owner, const QString& folder) {
    return QFileDialog::getOpenFileNames(owner, U("添加"), folder, U("过滤插件(*.so);;过滤插件(*.bit)"));
  };

  connect(btnAdd, &QPushButton::clicked, this, &TfrmDllFltManage::AddClicked);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmDllFltManage::DeleteClicked);
  connect(btnUp, &QPushButton::clicked, this, [this] { MoveRow(-1); });
  connect(btnDown, &QPushButton::clicked, this, [this] { MoveRow(1); });
  connect(grdPlugins_, &QTableWidget::currentCellChanged, this, &TfrmDllFltManage::ShowFile);
  // "确定" writes before closing; "取消" just closes.
  disconnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // accept() runs only after a successful Save; on failure Save has already shown the store's
  // error, and the rows stay as edited.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Save()) accept();
  });
  // Load comes after the connections so that selecting the first row fires currentCellChanged and
  // ShowFile fills the file label.
  Load();
}

TfrmDllFltManage::~TfrmDllFltManage() = default;

// The form lives on the stack; the result is true only when the user confirmed and the section was
// written.
bool TfrmDllFltManage::Manage(QWidget* parent, pd::TExtIniFile& ini) {
  TfrmDllFltManage form(ini, parent);
  return form.exec() == QDialog::Accepted;
}

QString TfrmDllFltManage::StartFolder() {
  // Without a program home no folder is proposed; AddClicked then skips mkpath and the file dialog
  // opens wherever Qt chooses.
  if (pd::base::ProgramHome().empty()) return {};
  // Plug-ins the data service brought wait in their own folder until the user adds them.
  const QDir incoming(Q(pd::base::Path("Plugins/Incoming")));
  // Incoming wins only when it holds at least one *.so file; otherwise the normal plug-in folder
  // is used.
  if (!incoming.entryList({QStringLiteral("*.so")}, QDir::Files).isEmpty()) return incoming.path();
  return Q(pd::base::Path("Com/Flt/flt"));
}

void TfrmDllFltManage::Load() {
  // Rows are rebuilt from the store on each load, so the grid always starts in the order
  // ReadSection returns the keys.
  grdPlugins_->setRowCount(0);
  std::vector<std::string> keys;
  ini_.ReadSection(pd::kPluginSection, keys);
  for (const auto& key : keys) {
    const std::string value = ini_.ReadString(pd::kPluginSection, key, "");
    pd::TPluginEntry entry;
    if (!pd::DecodePluginEntry(key, value, entry)) {
      // Fewer fields than three: the ones there are, without a library.
      const QStringList fields = Q(value).split(U(pd::kPluginFieldSeparator));
      // Worked case: a value with one separator gives version = the first field and author = the
      // second; with no separator the whole value becomes the version. QStringList::value answers
      // an empty string for a missing index, so the row never fails.
      entry = {key, S(fields.value(0)), S(fields.value(1)), ""};
    }
    AddRow(Q(entry.Name), Q(entry.Version), Q(entry.Author), Q(entry.Path));
  }
  // Selecting a row triggers ShowFile through currentCellChanged.
  if (grdPlugins_->rowCount() > 0) grdPlugins_->setCurrentCell(0, kName);
}

void TfrmDllFltManage::AddRow(const QString& name, const QString& version, const QString& author,
                              const QString& path) {
  const int row = grdPlugins_->rowCount();
  grdPlugins_->insertRow(row);
  grdPlugins_->setItem(row, kName, new QTableWidgetItem(name));
  grdPlugins_->setItem(row, kVersion, new QTableWidgetItem(version));
  grdPlugins_->setItem(row, kAuthor, new QTableWidgetItem(author));
  grdPlugins_->setItem(row, kFile, new QTableWidgetItem(path));
  // Columns are refitted after every row, so widths follow the longest text shown.
  pd::ui::FitColumns(grdPlugins_);
}

void TfrmDllFltManage::AddClicked() {
  const QString folder = StartFolder();
  // mkpath creates the proposed folder so the file dialog can open inside it.
  if (!folder.isEmpty()) QDir().mkpath(folder);
  AddFiles(chooseFiles ? chooseFiles(this, folder) : QStringList());
}

void TfrmDllFltManage::AddFiles(const QStringList& files) {
  for (const QString& file : files) {
    pd::TDllFltInfo info;
    std::string message;
    // A library whose information cannot be read is reported with the reader's message and
    // skipped; the remaining files are still tried.
    if (!pd::ReadPluginInfo(S(file), info, message)) {
      pd::ui::Messenger().Info(Q(message));
      continue;
    }
    // The stored form of the path is what goes into the hidden column; ShowFile turns it back into
    // a full path with ResolvePluginPath.
    AddRow(Q(info.Name), Q(info.Version), Q(info.Author), Q(pd::StorePluginPath(info.File)));
    // Each added row becomes current, so after several files the last one added is selected.
    grdPlugins_->setCurrentCell(grdPlugins_->rowCount() - 1, kName);
  }
}

void TfrmDllFltManage::DeleteClicked() {
  const int row = grdPlugins_->currentRow();
  if (row < 0) return;
  grdPlugins_->removeRow(row);
  // The file label is refreshed explicitly, which also clears it when the last row was removed.
  ShowFile();
}

void TfrmDllFltManage::MoveRow(int delta) {
  const int row = grdPlugins_->currentRow();
  const int target = row + delta;
  // Moving the first row up or the last row down, or moving with no row selected, does nothing.
  if (row < 0 || target < 0 || target >= grdPlugins_->rowCount()) return;
  for (int column = 0; column < grdPlugins_->columnCount(); ++column) {
    // Items are taken out and put back rather than copied, so the table keeps ownership of exactly
    // one item per cell. Example: row 2 with delta -1 swaps every cell of rows 2 and 1.
    QTableWidgetItem* a = grdPlugins_->takeItem(row, column);
    QTableWidgetItem* b = grdPlugins_->takeItem(target, column);
    grdPlugins_->setItem(row, column, b);
    grdPlugins_->setItem(target, column, a);
  }
  // The selection follows the moved row, keeping the current column, or kName when there is no
  // current column.
  grdPlugins_->setCurrentCell(target, grdPlugins_->currentColumn() < 0 ? kName : grdPlugins_->currentColumn());
}

void TfrmDllFltManage::ShowFile() {
  const int row = grdPlugins_->currentRow();
  const QTableWidgetItem* item = row >= 0 ? grdPlugins_->item(row, kFile) : nullptr;
  // The label stays empty when no row is current or the row has no file, such as a row loaded from
  // a short entry.
  lblFile_->setText(item != nullptr && !item->text().isEmpty() ? Q(pd::ResolvePluginPath(S(item->text())))
                                                               : QString());
}

bool TfrmDllFltManage::Save() {
  // Erasing first makes deleted rows disappear and makes the section's order follow the grid.
  ini_.EraseSection(pd::kPluginSection);
  for (int row = 0; row < grdPlugins_->rowCount(); ++row) {
    auto text = [&](int column) {
      const QTableWidgetItem* item = grdPlugins_->item(row, column);
      return item != nullptr ? S(item->text()) : std::string();
    };
    const std::string name = text(kName);
    // Rows with an empty name are not written, because the name is the key.
    if (name.empty()) continue;
    const pd::TPluginEntry entry{name, text(kVersion), text(kAuthor), text(kFile)};
    // The first failed write shows the store's last error and stops, so rows after it are not
    // written in this call.
    if (!ini_.WriteString(pd::kPluginSection, name, pd::EncodePluginEntry(entry))) {
      pd::ui::Messenger().Info(Q(ini_.LastError()));
      return false;
    }
  }
  return true;
}

// ---- TfrmPluginFltSet ----

TfrmPluginFltSet::TfrmPluginFltSet(const std::string& name, QWidget* parent) : QDialog(parent), name_(name) {
  setObjectName(QStringLiteral("frmPluginFltSet"));
  setWindowTitle(Q(name));
  resize(620, 300);
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(U("过滤条件由过滤插件设置，点击“插件设置”打开插件自己的设置窗口。"), this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(U("过滤条件："), this));
  edtCondition_ = new QLineEdit(this);
  edtCondition_->setObjectName(QStringLiteral("edtCondition"));
  row->addWidget(edtCondition_, 1);
  QPushButton* open = Button(U("插件设置"), "btnPluginDialog", this);
  // Not auto-default, so focusing this button does not make Enter open the library's dialog.
  open->setAutoDefault(false);
  row->addWidget(open);
  layout->addLayout(row);
  layout->addStretch(1);
  auto* buttons = pd::ui::OkCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确 定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("关 闭"));
  buttons->addButton(pd::ui::HelpButton(this, TfrmDllFltManage::kHelpTopic), QDialogButtonBox::HelpRole);
  layout->addWidget(buttons);
  connect(open, &QPushButton::clicked, this, &TfrmPluginFltSet::OpenLibraryDialog);
  // Runs after the controls are laid out, since the simulation page is built around them. The
  // condition is read live through Text(); with a null list, the page's delete button stays off.
  simulate_ = pd::ui::AddSimulationPage(this, name_, [this] { return Text(); }, nullptr);
}

void TfrmPluginFltSet::SetDialogContext(const std::string& teamVs, const std::string& issue,
                                        const std::string& selection) {
  teamVs_ = teamVs;
  issue_ = issue;
  selection_ = selection;
}

// simulate_ is set in the constructor, so both calls always have a page to reach.
void TfrmPluginFltSet::SetSimulationContext(pd::TExtIniFile* ini, pd::TLotIssue* issues) {
  simulate_->SetSettings(ini);
  simulate_->SetIssues(issues);
}

QString TfrmPluginFltSet::Text() const { return edtCondition_->text(); }

void TfrmPluginFltSet::SetText(const QString& condition) { edtCondition_->setText(condition); }

bool TfrmPluginFltSet::OpenLibraryDialog() {
  pd::TFilterFactory factory;
  // A fresh factory is asked by name. The cast yields null both when no plug-in of that name is
  // registered and when what is registered is not a TDllFilter, and both cases get the same
  // warning.
  auto* filter = dynamic_cast<pd::TDllFilter*>(factory.FindRegisteredPlugin(name_));
  if (filter == nullptr) {
    pd::ui::Messenger().Warn(U("对不起，该过滤插件尚未注册，请在“过滤插件管理”中添加！"));
    return false;
  }
  if (!filter->Loaded()) return false;  // the load failure is told
  // The context and the current condition are handed over before Edit, so the library's dialog
  // opens on what this window shows.
  filter->TeamVs = teamVs_;
  filter->CurIssue = issue_;
  filter->CurSelection = selection_;
  filter->Condition = S(Text());
  // The window's native id is passed as the dialog's owner; false means the library's dialog was
  // not confirmed, and the condition field is then left unchanged.
  if (!filter->Edit(static_cast<std::intptr_t>(winId()))) return false;
  // The row holds one line: line breaks of the library's text read as ";".
  QString condition = Q(filter->Condition);
  // Only CRLF pairs are replaced: "a\r\nb" becomes "a;b", while a lone "\n" stays as it is.
  condition.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
  SetText(condition);
  return true;
}

bool TfrmPluginFltSet::Ask(QWidget* parent, const std::string& name, QString& condition, const std::string& teamVs,
                           const std::string& issue, const std::string& selection, pd::TExtIniFile* ini,
                           pd::TLotIssue* issues) {
  // The context, the simulation settings and the text are all set before exec. On cancel the
  // caller's condition is left untouched.
  TfrmPluginFltSet form(name, parent);
  form.SetDialogContext(teamVs, issue, selection);
  form.SetSimulationContext(ini, issues);
  form.SetText(condition);
  if (form.exec() != QDialog::Accepted) return false;
  condition = form.Text();
  return true;
}
