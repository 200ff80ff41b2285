#pragma once

// The program's main window.

#include "app/ui/MainBaseForm.h"

class TfrmMain : public TfrmMainBase {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The title of the window, also used in error reports.
  static QString Title();
};
