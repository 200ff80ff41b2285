/*
 * Builds the about box as one column: the product name in a bold font 1.8 times the default size,
 * a fixed version line, and the release date the caller passes, with a single OK button that
 * accepts the dialog. ProgramDate is a static helper that can supply that date from the program
 * file's last write time.
 */
#include "app/ui/AboutForm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Turns the UTF-8 captions in this file into QString.
QString U(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TfrmAbout::TfrmAbout(const QString& releaseDate, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(U("关于 澜拓胜负彩"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(8);
  auto* product = new QLabel(U("澜拓胜负彩"), this);
  product->setObjectName(QStringLiteral("lblProductName"));
  QFont big = product->font();
  // Scales the label's inherited point size rather than setting a fixed size, so it follows the
  // platform font.
  big.setPointSizeF(big.pointSizeF() * 1.8);
  big.setBold(true);
  product->setFont(big);
  auto* version = new QLabel(U("版本号: V1.6"), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  auto* date = new QLabel(U("软件发布时间:") + releaseDate, this);
  date->setObjectName(QStringLiteral("lblReleaseDate"));
  layout->addWidget(product);
  layout->addWidget(version);
  layout->addWidget(date);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setText(U("确定"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}

TfrmAbout::~TfrmAbout() = default;

QString TfrmAbout::ProgramDate() {
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // When the executable path cannot be found, the current date is used, so the label never shows
  // an empty date.
  const QDateTime when = program.exists() ? program.lastModified() : QDateTime::currentDateTime();
  return when.toString(QStringLiteral("yyyy-MM-dd"));
}
