#include "output/ui/ResultPrintForm.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "base/Config.h"
#include "base/ProgramHome.h"
#include "base/TempFolder.h"
#include "base/TextCodec.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "output/unt_BetSlip.h"
#include "results/unt_ChipStream.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }
const char kSection[] = "frmResultPrint";
// The settings of "SYSTEM" that name the ticket-terminal bridge and the game's type number.
const char kBridgeKey[] = "TerminalBridge";
const char kGameTypeKey[] = "TerminalGameType";

QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Prints the bets on a printer the user picks, in slip-sized columns.
bool PrintOnPrinter(const std::string& game, const std::string& bets) {
  QPrinter printer;
  QPrintDialog dialog(&printer);
  dialog.setWindowTitle(U("投注单打印"));
  if (dialog.exec() != QDialog::Accepted) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QFont font(QStringLiteral("Monospace"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(10);
  painter.setFont(font);
  const QRect page = painter.viewport();
  const int lineHeight = painter.fontMetrics().height();
  int y = lineHeight;
  painter.drawText(0, y, U("胜负彩 (%1)").arg(Q(game)));
  y += lineHeight * 2;
  for (const QString& line : Q(bets).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    if (y > page.height() - lineHeight) {
      printer.newPage();
      y = lineHeight;
    }
    painter.drawText(0, y, line);
    y += lineHeight;
  }
  return painter.end();
}

SlipPrinter& CurrentSlipPrinter() {
  static SlipPrinter printer;
  return printer;
}

// A picture of a slip: 14 columns of the codes 3, 1, 0.
QPixmap SlipPicture(bool terminal) {
  QPixmap picture(170, 300);
  picture.fill(QColor(terminal ? 0xFFF8E0 : 0xFFFFFF));
  QPainter painter(&picture);
  painter.setPen(QColor(0xCC3333));
  painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
  painter.drawText(QRect(0, 6, 170, 20), Qt::AlignCenter, terminal ? U("彩票机投注") : U("胜负彩投注单"));
  for (int m = 0; m < 14; ++m) {
    const int y = 34 + m * 18;
    painter.drawText(6, y + 12, QString::number(m + 1));
    for (int c = 0; c < 3; ++c) {
      const QRect box(40 + c * 40, y, 30, 14);
      painter.drawRect(box);
      painter.drawText(box, Qt::AlignCenter, QString(QLatin1Char("310"[c])));
    }
  }
  return picture;
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->addItems(items);
  return list;
}

using pd::ui::Button;
using pd::ui::Check;

// A temporary output file of the given name.
std::string TempOutput(const std::string& name) { return pd::base::NewTempName(name); }

}  // namespace

SlipPrinter SetSlipPrinter(SlipPrinter printer) { return std::exchange(CurrentSlipPrinter(), std::move(printer)); }

TfrmResultPrint::TfrmResultPrint(pd::TChipStream& set, pd::TExtIniFile& ini, TPrintContext context, QWidget* parent)
    : QDialog(parent), set_(set), ini_(ini), context_(std::move(context)) {
  setObjectName(QString::fromLatin1(kSection));
  setWindowTitle(U("投注结果打印"));
  auto* layout = new QHBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pgcPrint"));

  auto* slip = new QWidget(pages_);
  auto* slipLayout = new QVBoxLayout(slip);
  slipLayout->addWidget(new QLabel(U("将投注结果打印到投注单上，带到彩票销售网点投注。"), slip));
  QPushButton* print = Button(slip, "btnPrintSlip", "输出到澜拓热敏纸投注单打印机");
  slipLayout->addWidget(print);
  slipLayout->addStretch(1);
  pages_->addTab(slip, U(" 投注单打印 "));

  auto* terminal = new QWidget(pages_);
  auto* terminalLayout = new QVBoxLayout(terminal);
  terminalLayout->addWidget(new QLabel(U("将投注结果交给彩票终端机的打印程序。"), terminal));
  QPushButton* send = Button(terminal, "btnTerminal", "输出到彩票机");
  terminalLayout->addWidget(send);
  terminalLayout->addStretch(1);
  pages_->addTab(terminal, U("输出到彩票机"));

  auto* text = new QWidget(pages_);
  auto* grid = new QGridLayout(text);
  QStringList nine;
  for (int i = 1; i <= 9; ++i) nine << QString::number(i);
  cbxDSCol_ = List(text, "cbxDSCol", nine);
  cbxFSCol_ = List(text, "cbxFSCol", nine);
  cbxEmptyRowDis_ = List(text, "cbxEmptyRowDis",
                         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                          QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
                          QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("1000"), QStringLiteral("10000"),
                          QStringLiteral("100000")});
  cbxSeparatorChar_ = List(text, "cbxSeparatorChar", {QString(), QStringLiteral("-"), QStringLiteral(","), QStringLiteral(";")});
  cbxSeparatorChar_->setEditable(true);
  grid->addWidget(new QLabel(U("单式投注结果列数："), text), 0, 0);
  grid->addWidget(cbxDSCol_, 0, 1);
  grid->addWidget(new QLabel(U("复式投注结果列数："), text), 1, 0);
  grid->addWidget(cbxFSCol_, 1, 1);
  grid->addWidget(new QLabel(U("空行间隔："), text), 2, 0);
  grid->addWidget(cbxEmptyRowDis_, 2, 1);
  grid->addWidget(new QLabel(U("号码分隔符："), text), 3, 0);
  grid->addWidget(cbxSeparatorChar_, 3, 1);
  chkNumber_ = Check(text, "chkNumber", "显示投注号码编号", true);
  chkSharp_ = Check(text, "chkSharp", "替换#为*号", true);
  chkSplit_ = Check(text, "chkSplit", "分解复式", true);
  cbxSetTeam_ = Check(text, "cbxSetTeam", "投注结果信息", true);
  cbxSetChip_ = Check(text, "cbxSetChip", "用户投注条件设置", true);
  cbxSetFilter_ = Check(text, "cbxSetFilter", "用户过滤条件设置", true);
  grid->addWidget(chkNumber_, 4, 0);
  grid->addWidget(chkSharp_, 4, 1);
  grid->addWidget(chkSplit_, 5, 0);
  grid->addWidget(cbxSetTeam_, 6, 0);
  grid->addWidget(cbxSetChip_, 6, 1);
  grid->addWidget(cbxSetFilter_, 7, 0);
  auto* outputs = new QGridLayout;
  QPushButton* asText = Button(text, "btnText", "输出为文本");
  QPushButton* settings = Button(text, "btnSettings", "打印投注设置");
  QPushButton* sheet = Button(text, "btnExcel", "输出到Excel");
  QPushButton* many = Button(text, "btnManyFiles", "输出到多个文件");
  outputs->addWidget(asText, 0, 0);
  outputs->addWidget(settings, 0, 1);
  outputs->addWidget(sheet, 1, 0);
  outputs->addWidget(many, 1, 1);
  grid->addLayout(outputs, 8, 0, 1, 2);
  grid->setRowStretch(9, 1);
  pages_->addTab(text, U(" 记事本打印 "));

  auto* left = new QVBoxLayout;
  left->addWidget(pages_, 1);
  QPushButton* close = Button(this, "btnClose", "关  闭");
  left->addWidget(close, 0, Qt::AlignRight);
  layout->addLayout(left, 1);
  lblSlip_ = new QLabel(this);
  lblSlip_->setObjectName(QStringLiteral("imgSlip"));
  lblSlip_->setPixmap(SlipPicture(false));
  layout->addWidget(lblSlip_, 0, Qt::AlignTop);

  connect(print, &QPushButton::clicked, this, &TfrmResultPrint::PrintSlip);
  connect(send, &QPushButton::clicked, this, &TfrmResultPrint::SendToTerminal);
  connect(asText, &QPushButton::clicked, this, &TfrmResultPrint::OutputText);
  connect(settings, &QPushButton::clicked, this, &TfrmResultPrint::OutputSettings);
  connect(sheet, &QPushButton::clicked, this, &TfrmResultPrint::OutputSpreadsheet);
  connect(many, &QPushButton::clicked, this, &TfrmResultPrint::OutputManyFiles);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { lblSlip_->setPixmap(SlipPicture(page == 1)); });

  // The layout of the last use.
  const auto index = [this](QComboBox* list, const char* key, int fallback) {
    const int i = ini_.ReadInteger(kSection, key, fallback);
    list->setCurrentIndex(i >= 0 && i < list->count() ? i : fallback);
  };
  index(cbxDSCol_, "cbxDSCol", 3);
  index(cbxFSCol_, "cbxFSCol", 1);
  index(cbxEmptyRowDis_, "cbxEmptyRowDis", 4);
  cbxSeparatorChar_->setCurrentText(Q(ini_.ReadString(kSection, "cbxSeparatorChar", "-")));
  cbxSetTeam_->setChecked(ini_.ReadBool(kSection, "cbxSetTeam", true));
  cbxSetChip_->setChecked(ini_.ReadBool(kSection, "cbxSetChip", true));
  cbxSetFilter_->setChecked(ini_.ReadBool(kSection, "cbxSetFilter", true));
}

TfrmResultPrint::~TfrmResultPrint() = default;

void TfrmResultPrint::done(int result) {
  ini_.WriteInteger(kSection, "cbxDSCol", cbxDSCol_->currentIndex());
  ini_.WriteInteger(kSection, "cbxFSCol", cbxFSCol_->currentIndex());
  ini_.WriteInteger(kSection, "cbxEmptyRowDis", cbxEmptyRowDis_->currentIndex());
  ini_.WriteString(kSection, "cbxSeparatorChar", cbxSeparatorChar_->currentText().toStdString());
  ini_.WriteBool(kSection, "cbxSetTeam", cbxSetTeam_->isChecked());
  ini_.WriteBool(kSection, "cbxSetChip", cbxSetChip_->isChecked());
  ini_.WriteBool(kSection, "cbxSetFilter", cbxSetFilter_->isChecked());
  QDialog::done(result);
}

void TfrmResultPrint::PrintSlip() {
  const std::string bets = set_.GetChipText("\r\n");
  const SlipPrinter& printer = CurrentSlipPrinter();
  if (printer ? printer("zc", bets) : PrintOnPrinter("zc", bets)) accept();
}

void TfrmResultPrint::SendToTerminal() {
  const std::string file = pd::base::Path("~投注结果.txt");
  const std::string bridge = ini_.ReadString(pd::base::kSystemSection, kBridgeKey, "");
  const int gameType = ini_.ReadInteger(pd::base::kSystemSection, kGameTypeKey, 0);
  const bool saved = set_.SaveToResultFile(file) >= 0;
  QString path = Q(file);
  path.replace(QLatin1Char(' '), QLatin1Char('|'));
  const bool started = saved && !bridge.empty() && QFileInfo(Q(bridge)).isFile() &&
                       pd::ui::StartProgram(Q(bridge), {QString::number(pd::TerminalGameId(gameType)), path});
  if (!started)
    pd::ui::Messenger().Info(
        U("对不起，彩票机打印程序不存在！\r\n请检查《票捷通》是否正确安装，并确认打印系统与彩票终端机已正确连接。"));
}

bool TfrmResultPrint::WriteFormattedText(const std::string& file) {
  const std::string block = pd::SlipMatchBlock(context_.teams, context_.selection);
  return set_.WriteReport(file, cbxDSCol_->currentText().toInt(), chkNumber_->isChecked(), block,
                          cbxSeparatorChar_->currentText().toStdString(), 4, cbxEmptyRowDis_->currentText().toInt(),
                          cbxFSCol_->currentText().toInt(), {context_.issue, context_.selection});
}

bool TfrmResultPrint::WriteSettingsText(const std::string& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  if (context_.writeSettings && (cbxSetChip_->isChecked() || cbxSetFilter_->isChecked()) &&
      !context_.writeSettings(file, cbxSetChip_->isChecked(), cbxSetFilter_->isChecked()))
    return false;
  std::string body;
  std::string message;
  if (std::filesystem::exists(file, ec) && !pd::base::ReadTextFile(file, body, message)) return false;
  if (cbxSetTeam_->isChecked())
    body = pd::SlipInfoBlock(context_.game, context_.issue, context_.selection, Now().toStdString()) + body;
  return pd::base::WriteTextFileGbk(file, body, message);
}

bool TfrmResultPrint::WriteSpreadsheet(const std::string& file) {
  std::vector<std::string> singles;
  std::vector<std::string> multiples;
  set_.SplitChipStrings(singles, multiples);
  std::string message;
  if (pd::WriteBetSheet(file, singles, multiples,
                        {context_.game, context_.issue, context_.selection, Now().toStdString()}, message))
    return true;
  pd::ui::Messenger().Error(Q(message));
  return false;
}

bool TfrmResultPrint::WriteManyFiles(const std::string& name, const QString& typed, std::vector<std::string>& written) {
  if (chkSplit_->isChecked() && set_.MultipleCount() > 0) set_.SplitMultiples();
  std::vector<std::string> lines;
  set_.GetChipStrings(lines, false);
  if (chkSharp_->isChecked())
    for (std::string& line : lines) std::replace(line.begin(), line.end(), '#', '*');
  std::string message;
  if (pd::WritePartFiles(lines, pd::LinesPerFile(typed.trimmed().toStdString()), name, written, message)) return true;
  pd::ui::Messenger().Error(U("对不起，文件保存失败！\r\n") + Q(message));
  return false;
}

void TfrmResultPrint::OutputText() {
  const std::string file = TempOutput("zc.txt");
  if (!WriteFormattedText(file) || !pd::ui::OpenUrl(QUrl::fromLocalFile(Q(file))))
    pd::ui::Messenger().Error(U("对不起，欲打开的程序不存在！"));
}

void TfrmResultPrint::OutputSettings() {
  const std::string file = pd::base::Path("CurChip.txt");
  if (!WriteSettingsText(file) || !pd::ui::OpenUrl(QUrl::fromLocalFile(Q(file))))
    pd::ui::Messenger().Error(U("对不起，欲打开的程序不存在！"));
}

void TfrmResultPrint::OutputSpreadsheet() {
  // A sheet the user may edit in place belongs in the user's folder, not in the
  // temporary folder that goes at exit.
  const QString proposed = QDir(context_.userFolder).filePath(Q(context_.issue) + QStringLiteral("zc.xlsx"));
  QString chosen = QFileDialog::getSaveFileName(this, U("输出到Excel"), proposed, U("电子表格文件 (*.xlsx)"));
  if (chosen.isEmpty()) return;
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".xlsx");
  const std::string file = chosen.toStdString();
  if (WriteSpreadsheet(file) && !pd::ui::OpenUrl(QUrl::fromLocalFile(Q(file))))
    pd::ui::Messenger().Info(U("对不起，您的机器没有安装电子表格程序！\r\n文件已保存为：") + Q(file));
}

void TfrmResultPrint::OutputManyFiles() {
  const QDateTime now = QDateTime::currentDateTime();
  const QString proposed = QStringLiteral("zc_") + now.toString(QStringLiteral("yyyyMM")) +
                           QString::number(now.date().day()) + now.toString(QStringLiteral("HHmmss")) +
                           QStringLiteral(".txt");
  bool ok = false;
  const QString typed = QInputDialog::getText(this, U("提示"), U("请输入每个文件注数:"), QLineEdit::Normal,
                                              QStringLiteral("100"), &ok);
  if (!ok) return;
  QString file = QFileDialog::getSaveFileName(this, U("输出到多个文件"), QDir(context_.userFolder).filePath(proposed),
                                              QStringLiteral("*.txt"));
  if (file.isEmpty()) return;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".txt");
  std::vector<std::string> written;
  if (!WriteManyFiles(file.toStdString(), typed, written) || written.empty()) return;
  if (pd::ui::Messenger().Ask(U("文件保存完毕！是否打开保存目录？")))
    pd::ui::OpenUrl(QUrl::fromLocalFile(QFileInfo(Q(written.back())).absolutePath()));
}
