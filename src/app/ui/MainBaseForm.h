#pragma once

// Base of the main window: what every main window of the program shares, the
// status bar and the central area that the main form fills in.

#include <QMainWindow>

class TfrmMainBase : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMainBase(QWidget* parent = nullptr);
  ~TfrmMainBase() override;
};
