/*
 * Shows the program-wide settings on two tabs and writes them back. The constructor loads a
 * TConfig once into loaded_, builds both pages, then fills the controls with ShowConfig.
 * ControlsConfig reads the controls back on top of loaded_. Apply validates that result, saves it
 * and emits applied. UpdateEnabled keeps the proxy fields and the redo count enabled only while
 * their radio button or tick box allows them; it is called after filling and on each toggle.
 */
#include "app/ui/ConfigForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"

namespace {

// Sets the object name and hands the widget back, so a control can be created, named and stored in
// one expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Auto-default is off so that Enter activates only btnOK, the one button marked default.
QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
  auto* button = Named(new QPushButton(Text(caption), parent), name);
  button->setAutoDefault(false);
  button->setMinimumWidth(80);
  return button;
}

}  // namespace

// ini_ is declared before loaded_, so the file reference is bound before LoadConfig reads from it.
TfrmBaseConfig::TfrmBaseConfig(pd::TExtIniFile& ini, QWidget* parent)
    : QDialog(parent), ini_(ini), loaded_(pd::base::LoadConfig(ini)) {
  setObjectName(QStringLiteral("frmBaseConfig"));
  setWindowTitle(Text("系统配置"));

  pageConfig_ = Named(new QTabWidget(this), "pageConfig");
  auto* betPage = Named(new QWidget, "tabBet");
  auto* networkPage = Named(new QWidget, "tabNetwork");
  BuildBetPage(betPage);
  BuildNetworkPage(networkPage);
  pageConfig_->addTab(betPage, Text(" 投注设置 "));
  pageConfig_->addTab(networkPage, Text(" 网络配置 "));

  QPushButton* btnApply = Button("应 用", "btnApply", this);
  QPushButton* btnCancel = Button("取 消", "btnCancel", this);
  QPushButton* btnOK = Button("确 定", "btnOK", this);
  QPushButton* btnHelp = Button("帮 助", "btnHelp", this);
  btnOK->setDefault(true);
  connect(btnApply, &QPushButton::clicked, this, &TfrmBaseConfig::Apply);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmBaseConfig::reject);
  // The dialog closes only when Apply succeeds, so a refused key, a bad address or a failed write
  // leaves the window open with the user's entries.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (Apply()) accept();
  });
  // HelpTopic is called at click time, when the object is fully built, so the virtual call reaches
  // the override of TfrmConfig (2003) rather than the base value 0.
  connect(btnHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpTopic()); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnApply);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnHelp);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(12);
  layout->addWidget(pageConfig_, 1);
  layout->addLayout(buttons);

  // Must come after both Build calls, because ShowConfig dereferences every control pointer they
  // set.
  ShowConfig(loaded_);
}

TfrmBaseConfig::~TfrmBaseConfig() = default;

void TfrmBaseConfig::BuildBetPage(QWidget* page) {
  chkShowExceed_ = Named(new QCheckBox(Text("显示过期彩票期号"), page), "chkShowExceed");

  auto* lblDir = Named(new QLabel(Text("文件默认打开与保存路径："), page), "lblDefaultChipDir");
  edtDefaultChipDir_ = Named(new QLineEdit(page), "edtDefaultChipDir");
  edtDefaultChipDir_->setMinimumWidth(300);
  lblDir->setBuddy(edtDefaultChipDir_);
  btnSelectDir_ = Button("选择", "btnSelectDir", page);
  btnSelectDir_->setMinimumWidth(64);
  connect(btnSelectDir_, &QPushButton::clicked, this, &TfrmBaseConfig::ChooseFolder);
  auto* dirRow = new QHBoxLayout;
  dirRow->addWidget(edtDefaultChipDir_, 1);
  dirRow->addWidget(btnSelectDir_);

  auto* lblRemovable = Named(new QLabel(Text("移动存储目录（空白时每次询问）："), page), "lblRemovableDir");
  edtRemovableDir_ = Named(new QLineEdit(page), "edtRemovableDir");
  lblRemovable->setBuddy(edtRemovableDir_);
  auto* btnRemovable = Button("选择", "btnSelectRemovableDir", page);
  btnRemovable->setMinimumWidth(64);
  connect(btnRemovable, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, Text("选择目录"), edtRemovableDir_->text());
    if (!folder.isEmpty()) edtRemovableDir_->setText(folder);
  });
  auto* removableRow = new QHBoxLayout;
  removableRow->addWidget(edtRemovableDir_, 1);
  removableRow->addWidget(btnRemovable);

  chkShowChipInfo_ = Named(new QCheckBox(Text("投注完毕后显示投注结果信息"), page), "chkShowChipInfo");
  chkShowFltInfo_ = Named(new QCheckBox(Text("过滤完毕后显示过滤结果信息"), page), "chkShowFltInfo");
  chkAutoLoadProj_ =
      Named(new QCheckBox(Text("软件启动时自动调出上一次投注方案"), page), "chkAutoLoadProj");

  chkReDo_ = Named(new QCheckBox(Text("允许恢复投注结果次数"), page), "chkReDo");
  edtRedoTimes_ = Named(new QSpinBox(page), "edtRedoTimes");
  // The spin box clamps any stored count outside 1..100, so a file value of 0 shows as 1, and
  // Apply then writes 1.
  edtRedoTimes_->setRange(1, 100);
  auto* lblTimes = Named(new QLabel(Text("次（该值越大，则所需硬盘空间也越大）"), page), "lblRedoTimes");
  // Each toggle of the tick box re-runs UpdateEnabled, so the count is editable only while redo is
  // ticked.
  connect(chkReDo_, &QCheckBox::toggled, this, &TfrmBaseConfig::UpdateEnabled);
  auto* redoRow = new QHBoxLayout;
  redoRow->addWidget(chkReDo_);
  redoRow->addWidget(edtRedoTimes_);
  redoRow->addWidget(lblTimes);
  redoRow->addStretch();

  auto* lblClear = Named(new QLabel(Text("高级过滤设置中导入投注结果文件前是否清空原有数据："), page),
                         "lblClearFlt4Load");
  rdbClearYes_ = Named(new QRadioButton(Text("是"), page), "rdbClearYes");
  rdbClearNo_ = Named(new QRadioButton(Text("否"), page), "rdbClearNo");
  rdbClearAsk_ = Named(new QRadioButton(Text("提示"), page), "rdbClearAsk");
  auto* clearGroup = new QButtonGroup(page);
  // The group makes the three choices exclusive, which lets ShowConfig set "提示" first and let a
  // later setChecked replace it.
  for (QRadioButton* choice : {rdbClearYes_, rdbClearNo_, rdbClearAsk_}) clearGroup->addButton(choice);
  auto* clearRow = new QHBoxLayout;
  clearRow->setContentsMargins(20, 0, 0, 0);
  clearRow->setSpacing(24);
  clearRow->addWidget(rdbClearYes_);
  clearRow->addWidget(rdbClearNo_);
  clearRow->addWidget(rdbClearAsk_);
  clearRow->addStretch();

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(9);
  layout->addWidget(chkShowExceed_);
  layout->addSpacing(4);
  layout->addWidget(lblDir);
  layout->addLayout(dirRow);
  layout->addWidget(lblRemovable);
  layout->addLayout(removableRow);
  layout->addSpacing(4);
  layout->addWidget(chkShowChipInfo_);
  layout->addWidget(chkShowFltInfo_);
  layout->addWidget(chkAutoLoadProj_);
  layout->addLayout(redoRow);
  layout->addSpacing(4);
  layout->addWidget(lblClear);
  layout->addLayout(clearRow);
  layout->addStretch();
}

void TfrmBaseConfig::BuildNetworkPage(QWidget* page) {
  auto* group = Named(new QGroupBox(Text("网络连接设置(&C)"), page), "grpNetwork");
  rdbUseSysProxy_ = Named(new QRadioButton(Text("使用系统 Internet 连接设置"), group), "rdbUseSysProxy");
  rdbNotUseProxy_ = Named(new QRadioButton(Text("不使用代理服务器"), group), "rdbNotUseProxy");
  rdbUseProxy_ = Named(new QRadioButton(Text("使用下面的代理服务器设置"), group), "rdbUseProxy");
  auto* proxyGroup = new QButtonGroup(group);
  for (QRadioButton* choice : {rdbUseSysProxy_, rdbNotUseProxy_, rdbUseProxy_}) {
    proxyGroup->addButton(choice);
    // toggled fires for both the button that turns on and the one that turns off. UpdateEnabled
    // reads the current state, so running it twice per switch is harmless.
    connect(choice, &QRadioButton::toggled, this, &TfrmBaseConfig::UpdateEnabled);
  }

  // The chained assignment keeps the label in a member, so UpdateEnabled can disable it together
  // with its field.
  auto* lblIP = lblProxyIP_ = Named(new QLabel(Text("代理服务器："), group), "lblProxyIP");
  edtProxyIP_ = Named(new QLineEdit(group), "edtProxyIP");
  edtProxyIP_->setMinimumWidth(180);
  lblIP->setBuddy(edtProxyIP_);
  auto* lblPort = lblProxyPort_ = Named(new QLabel(Text("端口号："), group), "lblProxyPort");
  edtProxyPort_ = Named(new QLineEdit(group), "edtProxyPort");
  edtProxyPort_->setMaximumWidth(80);
  lblPort->setBuddy(edtProxyPort_);
  auto* proxyRow = new QHBoxLayout;
  proxyRow->setContentsMargins(24, 0, 0, 0);
  proxyRow->addWidget(lblIP);
  proxyRow->addWidget(edtProxyIP_, 1);
  proxyRow->addSpacing(12);
  proxyRow->addWidget(lblPort);
  proxyRow->addWidget(edtProxyPort_);

  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(14, 12, 14, 14);
  groupLayout->setSpacing(9);
  groupLayout->addWidget(rdbUseSysProxy_);
  groupLayout->addWidget(rdbNotUseProxy_);
  groupLayout->addWidget(rdbUseProxy_);
  groupLayout->addLayout(proxyRow);

  chkAutoUpdate_ = Named(new QCheckBox(Text("自动检测软件升级信息"), page), "chkAutoUpdate");

  // The data service: its addresses and the key its files are signed with.
  auto* feed = Named(new QGroupBox(Text("数据服务(&D)"), page), "grpDataServer");
  edtDataServer_ = Named(new QLineEdit(feed), "edtDataServer");
  edtDataServer2_ = Named(new QLineEdit(feed), "edtDataServer2");
  edtFeedPublicKey_ = Named(new QLineEdit(feed), "edtFeedPublicKey");
  edtDataServer_->setPlaceholderText(QStringLiteral("https://"));
  edtDataServer2_->setPlaceholderText(QStringLiteral("https://"));
  edtFeedPublicKey_->setPlaceholderText(Text("数据源网站公布的 64 位十六进制公钥"));
  edtFeedPublicKey_->setMinimumWidth(420);
  chkAllowPlainHttp_ = Named(new QCheckBox(Text("允许不加密的 http:// 连接（不安全，仅用于局域网）"), feed),
                             "chkAllowPlainHttp");
  auto* feedLayout = new QGridLayout(feed);
  feedLayout->setContentsMargins(14, 12, 14, 14);
  const std::pair<const char*, QLineEdit*> feedRows[] = {
      {"主服务器地址：", edtDataServer_}, {"备用服务器地址：", edtDataServer2_}, {"数据源公钥：", edtFeedPublicKey_}};
  int row = 0;
  // row is advanced only after the edit is placed, so the three fields take rows 0 to 2, and the
  // tick box below lands on row 3 across both columns.
  for (const auto& [caption, edit] : feedRows) {
    auto* label = new QLabel(Text(caption), feed);
    label->setBuddy(edit);
    feedLayout->addWidget(label, row, 0);
    feedLayout->addWidget(edit, row++, 1);
  }
  feedLayout->addWidget(chkAllowPlainHttp_, row, 0, 1, 2);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(12);
  layout->addWidget(group);
  layout->addWidget(feed);
  layout->addWidget(chkAutoUpdate_);
  layout->addStretch();
}

void TfrmBaseConfig::ShowConfig(const pd::base::TConfig& config) {
  // A stored tab index outside the tabs is clamped. With two tabs, 5 becomes 1 and -1 becomes 0.
  pageConfig_->setCurrentIndex(qBound(0, config.pageConfig, pageConfig_->count() - 1));
  chkShowExceed_->setChecked(config.chkShowExceed);
  edtDefaultChipDir_->setText(QString::fromStdString(config.defaultChipDir));
  edtRemovableDir_->setText(QString::fromStdString(config.removableDir));
  chkShowChipInfo_->setChecked(config.showChipInfo);
  chkShowFltInfo_->setChecked(config.showFltInfo);
  chkAutoLoadProj_->setChecked(config.autoLoadProj);
  chkReDo_->setChecked(config.chkReDo);
  edtRedoTimes_->setValue(config.edtRedoTimes);
  // "提示" unless the file says 1 or 2.
  rdbClearAsk_->setChecked(true);
  if (config.clearFlt4Load == 1) rdbClearYes_->setChecked(true);
  if (config.clearFlt4Load == 2) rdbClearNo_->setChecked(true);
  // Each choice is stored on its own; should the file hold more than one, the
  // later one wins, as it did when the choices were set one after another.
  if (config.rdbUseProxy) rdbUseProxy_->setChecked(true);
  if (config.rdbUseSysProxy) rdbUseSysProxy_->setChecked(true);
  if (config.rdbNotUseProxy) rdbNotUseProxy_->setChecked(true);
  edtProxyIP_->setText(QString::fromStdString(config.edtProxyIP));
  edtProxyPort_->setText(QString::fromStdString(config.edtProxyPort));
  chkAutoUpdate_->setChecked(config.autoUpdate);
  edtDataServer_->setText(QString::fromStdString(config.dataServer));
  edtDataServer2_->setText(QString::fromStdString(config.dataServer2));
  edtFeedPublicKey_->setText(QString::fromStdString(config.feedPublicKey));
  chkAllowPlainHttp_->setChecked(config.allowPlainHttp);
  // Needed at the end because toggled fires only on a change. A box left at its default unchecked
  // state would otherwise never set the enabled state of its dependants.
  UpdateEnabled();
}

pd::base::TConfig TfrmBaseConfig::ControlsConfig() const {
  // Starting from the loaded values keeps every field that has no control here, such as the secret
  // settings, exactly as read.
  pd::base::TConfig config = loaded_;
  config.pageConfig = pageConfig_->currentIndex();
  config.chkShowExceed = chkShowExceed_->isChecked();
  config.defaultChipDir = edtDefaultChipDir_->text().toStdString();
  // The removable folder, the server addresses and the key are trimmed of spaces. The default chip
  // folder is stored as typed.
  config.removableDir = edtRemovableDir_->text().trimmed().toStdString();
  config.showChipInfo = chkShowChipInfo_->isChecked();
  config.showFltInfo = chkShowFltInfo_->isChecked();
  config.autoLoadProj = chkAutoLoadProj_->isChecked();
  config.chkReDo = chkReDo_->isChecked();
  config.edtRedoTimes = edtRedoTimes_->value();
  // This is the reverse of ShowConfig: "是" gives 1, "否" gives 2, and "提示" (or nothing checked)
  // gives 0.
  config.clearFlt4Load = rdbClearYes_->isChecked() ? 1 : rdbClearNo_->isChecked() ? 2 : 0;
  // The three proxy choices are stored as separate flags. Because the group is exclusive, at most
  // one of them is true.
  config.rdbUseProxy = rdbUseProxy_->isChecked();
  config.edtProxyIP = edtProxyIP_->text().toStdString();
  config.edtProxyPort = edtProxyPort_->text().toStdString();
  config.rdbUseSysProxy = rdbUseSysProxy_->isChecked();
  config.rdbNotUseProxy = rdbNotUseProxy_->isChecked();
  config.autoUpdate = chkAutoUpdate_->isChecked();
  config.dataServer = edtDataServer_->text().trimmed().toStdString();
  config.dataServer2 = edtDataServer2_->text().trimmed().toStdString();
  config.feedPublicKey = edtFeedPublicKey_->text().trimmed().toStdString();
  config.allowPlainHttp = chkAllowPlainHttp_->isChecked();
  return config;
}

// Checks run in order: first the key, then both addresses, then the write. The first failure shows
// its message and returns false without saving anything.
bool TfrmBaseConfig::Apply() {
  const pd::base::TConfig config = ControlsConfig();
  std::string message;
  // A key that cannot be one is refused here rather than at the first update.
  static const QRegularExpression hexKey(QStringLiteral("^[0-9A-Fa-f]{64}$"));
  if (!config.feedPublicKey.empty() && !hexKey.match(QString::fromStdString(config.feedPublicKey)).hasMatch()) {
    // Tab 1 is the network page. Switching to it makes the rejected field visible before the error
    // box appears.
    pageConfig_->setCurrentIndex(1);
    edtFeedPublicKey_->setFocus();
    pd::ui::Messenger().Error(Text("对不起，数据源公钥应为 64 位十六进制字符（0-9、a-f）！"));
    return false;
  }
  for (const std::string& address : {config.dataServer, config.dataServer2}) {
    const QString text = QString::fromStdString(address);
    if (!address.empty() && !text.startsWith(QStringLiteral("https://")) && !text.startsWith(QStringLiteral("http://"))) {
      pageConfig_->setCurrentIndex(1);
      pd::ui::Messenger().Error(Text("对不起，数据服务器地址应以 https:// 开头！"));
      return false;
    }
  }
  // SaveConfig fills message on failure, and that message is shown to the user as it is.
  if (!pd::base::SaveConfig(config, ini_, message)) {
    pd::ui::Messenger().Error(QString::fromStdString(message));
    return false;
  }
  // Updating loaded_ makes later ControlsConfig calls build on the saved values. The applied
  // signal goes out only after a successful write.
  loaded_ = config;
  emit applied(config);
  return true;
}

void TfrmBaseConfig::ChooseFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, Text("选择目录"),
                                                           edtDefaultChipDir_->text());
  // A cancelled picker returns an empty string, and the field keeps its text.
  if (folder.isEmpty()) return;
  // Like the default, the user folder ends with a separator: callers append names.
  edtDefaultChipDir_->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

void TfrmBaseConfig::UpdateEnabled() {
  // The proxy address and port, with their labels, are editable only under "使用下面的代理服务器设置". The
  // redo count is editable only while chkReDo is ticked.
  const bool ownProxy = rdbUseProxy_->isChecked();
  for (QWidget* widget : {static_cast<QWidget*>(lblProxyIP_), static_cast<QWidget*>(edtProxyIP_),
                          static_cast<QWidget*>(lblProxyPort_), static_cast<QWidget*>(edtProxyPort_)})
    widget->setEnabled(ownProxy);
  edtRedoTimes_->setEnabled(chkReDo_->isChecked());
}

// Changes only the object name and window title. Every control and all the behaviour come from
// TfrmBaseConfig.
TfrmConfig::TfrmConfig(pd::TExtIniFile& ini, QWidget* parent) : TfrmBaseConfig(ini, parent) {
  setObjectName(QStringLiteral("frmConfig"));
  setWindowTitle(Text("系统设置"));
}

TfrmConfig::~TfrmConfig() = default;
