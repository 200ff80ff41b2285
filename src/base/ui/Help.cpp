#include "base/ui/Help.h"

#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include "base/ProgramHome.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"

namespace pd::ui {

QString HelpPage(int topic) {
  if (pd::base::ProgramHome().empty()) return {};
  const int page = topic < 100 ? 101 : topic;
  const QString own = QString::fromStdString(pd::base::Path("help/" + std::to_string(page) + ".htm"));
  if (QFileInfo(own).isFile()) return own;
  return QString::fromStdString(pd::base::Path("help/index.html"));
}

bool OpenHelp(int topic) {
  const QString page = HelpPage(topic);
  if (QFileInfo(page).isFile() && OpenUrl(QUrl::fromLocalFile(page))) return true;
  Messenger().Error(QString::fromUtf8("对不起，欲打开的程序不存在！"));
  return false;
}

QPushButton* HelpButton(QWidget* parent, int topic, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QStringLiteral("btnHelp"));
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [topic] { OpenHelp(topic); });
  return button;
}

}  // namespace pd::ui
