#pragma once

// One page of the main window's advanced filter rows ("高级A", "高级B", or
// "过滤插件" with a row per registered plug-in):
// per row a tick box, the condition edit, the "容错" box and the settings
// button, named by the row number (`chkSupFltN`, `edtSupFltN`,
// `chkSupFltErrN`, `btnSupFltN`). The column heads "选择" and "容错" flip the
// page's boxes.

#include <QFrame>

#include <string>
#include <vector>

#include "app/MainWindowModel.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

class TfrmFilterSlots : public QFrame {
  Q_OBJECT

 public:
  // The rows of page `page` (0 "高级A", 1 "高级B").
  explicit TfrmFilterSlots(int page, QWidget* parent = nullptr);
  // The page "过滤插件": one row per registered plug-in, numbered from 28 on
  // in the order given; a note when there is none.
  TfrmFilterSlots(const std::vector<std::string>& plugins, QWidget* parent);
  ~TfrmFilterSlots() override;

  // Reads / writes this page's rows at index number - 1 of `rows`.
  void GetStates(std::vector<pd::app::TFilterSlotState>& rows) const;
  void SetStates(const std::vector<pd::app::TFilterSlotState>& rows);

 public slots:
  // The total tolerance box changed: the rows' "容错" boxes follow.
  void SetTotalTolerance(bool on);
  // "选择" / "容错": every box of the page to the opposite of the first one's state.
  void ToggleSelect();
  void ToggleTolerance();

 signals:
  void changed();
  // A row's settings button; `number` is the row number.
  void settingsRequested(int number);

 private:
  struct Row {
    int number;
    QCheckBox* tick;
    QLineEdit* edit;
    QCheckBox* tol;
    QPushButton* button;
  };
  QGridLayout* Heads(int page);
  void AddRow(QGridLayout* grid, int number, const QString& caption, const QString& hint);
  void Finish(QGridLayout* grid);
  void UpdateEnabled();

  std::vector<Row> rows_;
  int rowLines_ = 0;  // grid lines under the heads
  bool totalOn_ = false;
};
