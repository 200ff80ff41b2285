#include "app/ui/MainBaseForm.h"

#include <QStatusBar>
#include <QWidget>

TfrmMainBase::TfrmMainBase(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMainBase"));
  resize(1024, 700);
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("centralWidget"));
  setCentralWidget(central);
  statusBar()->setObjectName(QStringLiteral("statusBar"));
}

TfrmMainBase::~TfrmMainBase() = default;
