/*
 * Edits and picks named templates of a template file, where each template is a list of lines
 * holding a key, a hit range and a super range written with the file's separator. TTemplateEditor
 * keeps the separator and the range bounds and opens either window on a file path.
 * TfrmTemplateEdit shows the templates on the left and the current template's lines on the right;
 * each add, rename, delete or line change goes straight into the in-memory file and sets
 * modified_, and only accept() writes the file to disk. TfrmTemplateSelect shows the same two
 * lists for viewing only and answers the name chosen.
 */
#include "filters/engine/ui/TemplateEditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/ui/DialogParts.h"
#include "base/ui/Messenger.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Example: min 2, max 5 and separator '-' give "2-5".
QString RangeText(int min, int max, char separator) {
  return QString::number(min) + QLatin1Char(separator) + QString::number(max);
}

// The lines of a template as rows "项目 | 命中范围 | 超级范围"; a line that does
// not read as a template line shows as it stands in the file.
QTreeWidget* MakeLineList(QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QStringLiteral("lstLines"));
  list->setColumnCount(3);
  list->setHeaderLabels({U("项目"), U("命中范围"), U("超级范围")});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  return list;
}

// One row is made per line, in order, so a row's index is the line's index in Lines(); ShowLine,
// EditLine and DeleteLine rely on this. Unreadable lines keep their raw text in the first column
// and leave both range columns empty.
void FillLineList(QTreeWidget* list, const std::vector<pd::TTemplateLine>& lines, char separator) {
  list->clear();
  for (const auto& line : lines) {
    auto* item = new QTreeWidgetItem(list);
    if (!line.Parsed()) {
      item->setText(0, Q(line.text));
      item->setToolTip(0, U("无法识别的行，保存时原样保留"));
      continue;
    }
    item->setText(0, Q(line.key));
    item->setText(1, RangeText(line.hitMin, line.hitMax, separator));
    item->setText(2, RangeText(line.superMin, line.superMax, separator));
  }
}

QComboBox* MakeRangeBox(const QString& name, const TTemplateBounds& bounds, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  // One item per integer from lowest to highest, so an item's index is value minus lowest.
  // Example: bounds 0..14 give 15 items.
  for (int v = bounds.lowest; v <= bounds.highest; ++v) box->addItem(QString::number(v));
  return box;
}

// Values outside the list show as the nearest end of it.
void SetBoxValue(QComboBox* box, int value, const TTemplateBounds& bounds) {
  // Example: bounds 3..10 and value 12 select index 7, which shows "10"; value 1 selects index 0,
  // which shows "3".
  box->setCurrentIndex(std::clamp(value, bounds.lowest, bounds.highest) - bounds.lowest);
}

// The items are numbers, so the text reads straight back as the value; a box with no current item
// gives 0.
int BoxValue(const QComboBox* box) { return box->currentText().toInt(); }

QPushButton* MakeButton(const QString& name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(U(caption), parent);
  button->setObjectName(name);
  // Not auto-default, so focusing a button does not make Enter press it while typing in a field.
  button->setAutoDefault(false);
  return button;
}

void LoadOrTell(pd::TTemplateFile& file) {
  std::string message;
  // A load error is shown and the window still opens with whatever the file object holds.
  if (!file.Load(message)) pd::ui::Messenger().Error(Q(message));
}

void FillTemplateList(QListWidget* list, const pd::TTemplateFile& file, const QString& select) {
  list->clear();
  for (const auto& name : file.Names()) list->addItem(Q(name));
  const auto found = list->findItems(select, Qt::MatchFixedString);  // ignores case, as the file does
  // The requested name is selected when present, otherwise the first row; an empty list selects
  // nothing.
  if (!found.isEmpty())
    list->setCurrentItem(found.front());
  else if (list->count() > 0)
    list->setCurrentRow(0);
}

}  // namespace

// ---------------------------------------------------------------------------

void TTemplateEditor::SetShotBound(int lowest, int highest, int hitMin, int hitMax, int superMin, int superMax) {
  // A highest below lowest is raised to lowest, so each range box has at least one item. Example:
  // (5, 3, …) gives 5..5. The default range values are stored as given and clamped only when they
  // are shown.
  bounds_ = {lowest, std::max(lowest, highest), hitMin, hitMax, superMin, superMax};
}

void TTemplateEditor::ModeFileEdit(const std::string& filePath, QWidget* parent) {
  // The window's result is ignored; the file is written only when the user confirms with changes
  // made.
  TfrmTemplateEdit form(filePath, separator_, bounds_, parent);
  form.exec();
}

QString TTemplateEditor::SelectMod(const std::string& filePath, QWidget* parent) {
  TfrmTemplateSelect form(filePath, separator_, parent);
  // Cancel gives an empty name; accept() refuses to close without a selection, so a confirmed
  // window always answers a name.
  if (form.exec() != QDialog::Accepted) return {};
  return form.SelectedName();
}

// ---------------------------------------------------------------------------

TfrmTemplateEdit::TfrmTemplateEdit(const std::string& filePath, char separator, const TTemplateBounds& bounds,
                                   QWidget* parent)
    : QDialog(parent), file_(filePath, separator), bounds_(bounds) {
  setObjectName(QStringLiteral("frmTemplateEdit"));
  setWindowTitle(U("模板编辑"));
  auto* layout = new QVBoxLayout(this);
  auto* panes = new QHBoxLayout;
  layout->addLayout(panes, 1);

  auto* templates = new QGroupBox(U("模板"), this);
  auto* left = new QVBoxLayout(templates);
  lstTemplates_ = new QListWidget(templates);
  lstTemplates_->setObjectName(QStringLiteral("lstTemplates"));
  left->addWidget(lstTemplates_, 1);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(U("名称："), templates));
  edtTemplateName_ = new QLineEdit(templates);
  edtTemplateName_->setObjectName(QStringLiteral("edtTemplateName"));
  nameRow->addWidget(edtTemplateName_, 1);
  left->addLayout(nameRow);
  auto* templateButtons = new QHBoxLayout;
  auto* btnAddTemplate = MakeButton(QStringLiteral("btnAddTemplate"), "添加", templates);
  auto* btnRenameTemplate = MakeButton(QStringLiteral("btnRenameTemplate"), "改名", templates);
  auto* btnDeleteTemplate = MakeButton(QStringLiteral("btnDeleteTemplate"), "删除", templates);
  templateButtons->addWidget(btnAddTemplate);
  templateButtons->addWidget(btnRenameTemplate);
  templateButtons->addWidget(btnDeleteTemplate);
  left->addLayout(templateButtons);
  panes->addWidget(templates, 1);

  auto* lines = new QGroupBox(U("模板内容"), this);
  auto* right = new QVBoxLayout(lines);
  lstLines_ = MakeLineList(lines);
  right->addWidget(lstLines_, 1);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(U("项目："), lines), 0, 0);
  edtKey_ = new QLineEdit(lines);
  edtKey_->setObjectName(QStringLiteral("edtKey"));
  fields->addWidget(edtKey_, 0, 1, 1, 4);
  cbxHitMin_ = MakeRangeBox(QStringLiteral("cbxHitMin"), bounds_, lines);
  cbxHitMax_ = MakeRangeBox(QStringLiteral("cbxHitMax"), bounds_, lines);
  cbxSuperMin_ = MakeRangeBox(QStringLiteral("cbxSuperMin"), bounds_, lines);
  cbxSuperMax_ = MakeRangeBox(QStringLiteral("cbxSuperMax"), bounds_, lines);
  // The separator also appears between each pair of min and max boxes, matching how RangeText
  // writes ranges.
  const QString to = QString(QLatin1Char(separator));
  fields->addWidget(new QLabel(U("命中范围："), lines), 1, 0);
  fields->addWidget(cbxHitMin_, 1, 1);
  fields->addWidget(new QLabel(to, lines), 1, 2);
  fields->addWidget(cbxHitMax_, 1, 3);
  fields->addWidget(new QLabel(U("超级范围："), lines), 2, 0);
  fields->addWidget(cbxSuperMin_, 2, 1);
  fields->addWidget(new QLabel(to, lines), 2, 2);
  fields->addWidget(cbxSuperMax_, 2, 3);
  right->addLayout(fields);
  auto* lineButtons = new QHBoxLayout;
  auto* btnAddLine = MakeButton(QStringLiteral("btnAddLine"), "添加", lines);
  auto* btnEditLine = MakeButton(QStringLiteral("btnEditLine"), "修改", lines);
  auto* btnDeleteLine = MakeButton(QStringLiteral("btnDeleteLine"), "删除", lines);
  lineButtons->addWidget(btnAddLine);
  lineButtons->addWidget(btnEditLine);
  lineButtons->addWidget(btnDeleteLine);
  right->addLayout(lineButtons);
  panes->addWidget(lines, 2);

  layout->addWidget(pd::ui::OkCancelButtons(this));

  // The boxes start at the bounds' default ranges, clamped into the boxes' lists.
  SetBoxValue(cbxHitMin_, bounds_.hitMin, bounds_);
  SetBoxValue(cbxHitMax_, bounds_.hitMax, bounds_);
  SetBoxValue(cbxSuperMin_, bounds_.superMin, bounds_);
  SetBoxValue(cbxSuperMax_, bounds_.superMax, bounds_);

  // Choosing a template copies its name into the name field, where add and rename read it, and
  // shows its lines with the first line selected.
  connect(lstTemplates_, &QListWidget::currentRowChanged, this, [this] {
    edtTemplateName_->setText(CurrentTemplate());
    FillLines(0);
  });
  // Choosing a line copies it into the fields; for an unreadable line ShowLine returns early and
  // the fields keep their old values.
  connect(lstLines_, &QTreeWidget::currentItemChanged, this,
          [this] { ShowLine(lstLines_->indexOfTopLevelItem(lstLines_->currentItem())); });
  connect(btnAddTemplate, &QPushButton::clicked, this, &TfrmTemplateEdit::AddTemplate);
  connect(btnRenameTemplate, &QPushButton::clicked, this, &TfrmTemplateEdit::RenameTemplate);
  connect(btnDeleteTemplate, &QPushButton::clicked, this, &TfrmTemplateEdit::DeleteTemplate);
  connect(btnAddLine, &QPushButton::clicked, this, &TfrmTemplateEdit::AddLine);
  connect(btnEditLine, &QPushButton::clicked, this, &TfrmTemplateEdit::EditLine);
  connect(btnDeleteLine, &QPushButton::clicked, this, &TfrmTemplateEdit::DeleteLine);

  // Filling runs after the connections, so the first selection also fills the name field and the
  // lines.
  LoadOrTell(file_);
  FillTemplates(QString());
  resize(640, 420);
}

TfrmTemplateEdit::~TfrmTemplateEdit() = default;

QString TfrmTemplateEdit::CurrentTemplate() const {
  const QListWidgetItem* item = lstTemplates_->currentItem();
  return item ? item->text() : QString();
}

void TfrmTemplateEdit::FillTemplates(const QString& select) {
  FillTemplateList(lstTemplates_, file_, select);
  // An empty list sends no change of row.
  if (lstTemplates_->count() == 0) {
    edtTemplateName_->clear();
    FillLines(0);
  }
}

void TfrmTemplateEdit::FillLines(int selectRow) {
  const QString name = CurrentTemplate();
  // With no template selected, the lines list is cleared.
  FillLineList(lstLines_, name.isEmpty() ? std::vector<pd::TTemplateLine>{} : file_.Lines(name.toStdString()),
               file_.Separator());
  // The requested row is clamped into the list. Example: after deleting row 2 of three lines, two
  // remain and row 1 is selected.
  if (lstLines_->topLevelItemCount() > 0)
    lstLines_->setCurrentItem(lstLines_->topLevelItem(std::clamp(selectRow, 0, lstLines_->topLevelItemCount() - 1)));
}

void TfrmTemplateEdit::ShowLine(int row) {
  const QString name = CurrentTemplate();
  if (row < 0 || name.isEmpty()) return;
  // Lines are read again from the file object, not from the list, so the fields show exactly what
  // is stored.
  const auto lines = file_.Lines(name.toStdString());
  if (row >= static_cast<int>(lines.size()) || !lines[row].Parsed()) return;
  const auto& line = lines[row];
  edtKey_->setText(Q(line.key));
  SetBoxValue(cbxHitMin_, line.hitMin, bounds_);
  SetBoxValue(cbxHitMax_, line.hitMax, bounds_);
  SetBoxValue(cbxSuperMin_, line.superMin, bounds_);
  SetBoxValue(cbxSuperMax_, line.superMax, bounds_);
}

bool TfrmTemplateEdit::ReadFields(pd::TTemplateLine& line) {
  // The key is trimmed, so a key of only spaces counts as empty.
  const QString key = edtKey_->text().trimmed();
  if (key.isEmpty()) {
    pd::ui::Messenger().Warn(U("请输入项目名称！"));
    return false;
  }
  // The line is reset first, so no raw text or other field from an earlier line carries over.
  line = pd::TTemplateLine{};
  line.key = key.toStdString();
  line.hitMin = BoxValue(cbxHitMin_);
  line.hitMax = BoxValue(cbxHitMax_);
  line.superMin = BoxValue(cbxSuperMin_);
  line.superMax = BoxValue(cbxSuperMax_);
  // Each range needs min ≤ max: hit 5..3 is refused, while 4..4 is accepted.
  if (line.hitMin > line.hitMax || line.superMin > line.superMax) {
    pd::ui::Messenger().Warn(U("范围的下限不能大于上限！"));
    return false;
  }
  return true;
}

void TfrmTemplateEdit::StoreLines(const std::vector<pd::TTemplateLine>& lines, int selectRow) {
  std::string message;
  // The whole line list of the current template is replaced. modified_ is set and the list
  // refilled only when Put succeeds.
  if (!file_.Put(CurrentTemplate().toStdString(), lines, message)) {
    pd::ui::Messenger().Warn(Q(message));
    return;
  }
  modified_ = true;
  FillLines(selectRow);
}

void TfrmTemplateEdit::AddTemplate() {
  const QString name = edtTemplateName_->text().trimmed();
  if (name.isEmpty()) {
    pd::ui::Messenger().Warn(U("请输入模板名称！"));
    return;
  }
  // For an existing name, the user is asked whether to replace it; declining changes nothing.
  if (file_.Has(name.toStdString()) && !pd::ui::Messenger().Ask(U("该模板已经存在，要替换它吗？"))) return;
  std::string message;
  // The name is stored with an empty line list, and the new template becomes current through
  // FillTemplates.
  if (!file_.Put(name.toStdString(), {}, message)) {
    pd::ui::Messenger().Warn(Q(message));
    return;
  }
  modified_ = true;
  FillTemplates(name);
  edtKey_->setFocus();
}

void TfrmTemplateEdit::RenameTemplate() {
  const QString oldName = CurrentTemplate();
  if (oldName.isEmpty()) {
    pd::ui::Messenger().Warn(U("请先选择一个模板！"));
    return;
  }
  const QString newName = edtTemplateName_->text().trimmed();
  if (newName.isEmpty()) {
    pd::ui::Messenger().Warn(U("请输入模板名称！"));
    return;
  }
  // The comparison is case-sensitive, so a change of case alone still goes to Rename.
  if (newName == oldName) return;
  std::string message;
  if (!file_.Rename(oldName.toStdString(), newName.toStdString(), message)) {
    pd::ui::Messenger().Warn(Q(message));
    return;
  }
  modified_ = true;
  FillTemplates(newName);
}

void TfrmTemplateEdit::DeleteTemplate() {
  const QString name = CurrentTemplate();
  if (name.isEmpty()) {
    pd::ui::Messenger().Warn(U("请先选择一个模板！"));
    return;
  }
  if (!pd::ui::Messenger().Ask(U("确实要删除该模板吗？"))) return;
  // The row is remembered because FillTemplates selects the first row. Example: deleting row 4 of
  // five then selects row 3, the new last row.
  const int row = lstTemplates_->currentRow();
  file_.Remove(name.toStdString());
  modified_ = true;
  FillTemplates(QString());
  if (lstTemplates_->count() > 0) lstTemplates_->setCurrentRow(std::min(row, lstTemplates_->count() - 1));
}

void TfrmTemplateEdit::AddLine() {
  if (CurrentTemplate().isEmpty()) {
    pd::ui::Messenger().Warn(U("请先选择一个模板！"));
    return;
  }
  pd::TTemplateLine line;
  if (!ReadFields(line)) return;
  auto lines = file_.Lines(CurrentTemplate().toStdString());
  // Only readable lines are compared, with an exact case-sensitive match on the key; the new line
  // is appended and becomes selected.
  for (const auto& old : lines)
    if (old.Parsed() && old.key == line.key) {
      pd::ui::Messenger().Warn(U("该模板中已经有这一项！"));
      return;
    }
  lines.push_back(line);
  StoreLines(lines, static_cast<int>(lines.size()) - 1);
}

void TfrmTemplateEdit::EditLine() {
  const int row = lstLines_->indexOfTopLevelItem(lstLines_->currentItem());
  if (CurrentTemplate().isEmpty() || row < 0) {
    pd::ui::Messenger().Warn(U("请先选择要修改的行！"));
    return;
  }
  pd::TTemplateLine line;
  if (!ReadFields(line)) return;
  auto lines = file_.Lines(CurrentTemplate().toStdString());
  // The edited row itself is skipped, so keeping its key is allowed, and an unreadable row can be
  // replaced by a proper line.
  for (int i = 0; i < static_cast<int>(lines.size()); ++i)
    if (i != row && lines[i].Parsed() && lines[i].key == line.key) {
      pd::ui::Messenger().Warn(U("该模板中已经有这一项！"));
      return;
    }
  lines[row] = line;
  StoreLines(lines, row);
}

void TfrmTemplateEdit::DeleteLine() {
  const int row = lstLines_->indexOfTopLevelItem(lstLines_->currentItem());
  if (CurrentTemplate().isEmpty() || row < 0) {
    pd::ui::Messenger().Warn(U("请先选择要删除的行！"));
    return;
  }
  auto lines = file_.Lines(CurrentTemplate().toStdString());
  // After the erase, FillLines keeps the same row, so the next line is selected, or the new last
  // one when the last line was deleted.
  lines.erase(lines.begin() + row);
  StoreLines(lines, row);
}

void TfrmTemplateEdit::accept() {
  // The file is written only when something changed. A failed save shows the error and keeps the
  // window open with the edits intact.
  if (modified_) {
    std::string message;
    if (!file_.Save(message)) {
      pd::ui::Messenger().Error(Q(message));
      return;
    }
    modified_ = false;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------

TfrmTemplateSelect::TfrmTemplateSelect(const std::string& filePath, char separator, QWidget* parent)
    : QDialog(parent), file_(filePath, separator) {
  setObjectName(QStringLiteral("frmTemplateSelect"));
  setWindowTitle(U("选择模板"));
  auto* layout = new QVBoxLayout(this);
  auto* panes = new QHBoxLayout;
  layout->addLayout(panes, 1);
  lstTemplates_ = new QListWidget(this);
  lstTemplates_->setObjectName(QStringLiteral("lstTemplates"));
  panes->addWidget(lstTemplates_, 1);
  lstLines_ = MakeLineList(this);
  // The lines list is for viewing only: no selection and no focus.
  lstLines_->setSelectionMode(QAbstractItemView::NoSelection);
  lstLines_->setFocusPolicy(Qt::NoFocus);
  panes->addWidget(lstLines_, 2);
  layout->addWidget(pd::ui::OkCancelButtons(this));

  connect(lstTemplates_, &QListWidget::currentRowChanged, this, &TfrmTemplateSelect::FillLines);
  // A double-click goes through the accept() override, so it also needs a selected template.
  connect(lstTemplates_, &QListWidget::itemDoubleClicked, this, &TfrmTemplateSelect::accept);

  // Loading and filling come after the connections, so the first template's lines appear at once.
  LoadOrTell(file_);
  FillTemplateList(lstTemplates_, file_, QString());
  resize(560, 360);
}

TfrmTemplateSelect::~TfrmTemplateSelect() = default;

QString TfrmTemplateSelect::SelectedName() const {
  const QListWidgetItem* item = lstTemplates_->currentItem();
  return item ? item->text() : QString();
}

void TfrmTemplateSelect::FillLines() {
  const QString name = SelectedName();
  FillLineList(lstLines_, name.isEmpty() ? std::vector<pd::TTemplateLine>{} : file_.Lines(name.toStdString()),
               file_.Separator());
}

void TfrmTemplateSelect::accept() {
  // With an empty file or no row selected, the window stays open and asks for a choice.
  if (SelectedName().isEmpty()) {
    pd::ui::Messenger().Warn(U("请选择一个模板！"));
    return;
  }
  QDialog::accept();
}
