#include "app/ui/MainForm.h"

TfrmMain::TfrmMain(QWidget* parent) : TfrmMainBase(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(Title());
}

TfrmMain::~TfrmMain() = default;

QString TfrmMain::Title() { return QString::fromUtf8("澜拓胜负彩 1.6"); }
