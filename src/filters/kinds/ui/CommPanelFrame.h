#pragma once

// The common panel of the main window: fifteen indicator rows of "常用过滤",
// each with a tick box, its bounds and a tolerance box. The texts it gives and
// takes are made by pdcore (CommPanelCondition and friends).

#include <QFrame>

#include <string>
#include <vector>

#include "filters/kinds/unt_CommFilter.h"

namespace pd {
struct TBatFltSet;
}

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TfrmCommPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TfrmCommPanel(QWidget* parent = nullptr);
  ~TfrmCommPanel() override;

  std::vector<pd::TCommPanelState> States() const;
  void SetStates(const std::vector<pd::TCommPanelState>& states);
  // "name:min~max;" of the ticked rows, and their admitted names "name|".
  std::string Condition() const;
  std::string TolList() const;
  // Loads a stored condition and tolerance list; an empty condition clears the panel.
  void LoadCondition(const std::string& condition, const std::string& tolList);
  void Clear();
  bool AnyTicked() const;
  // Selects the two values in the row's lists (a value missing from a list leaves it as it is).
  void SetRowRange(int row, int min, int max);
  // The batch assistant on the ticked rows: their ranges fitted to the bets;
  // answers the number of rows changed (the panel is reloaded when any).
  int FitTicked(const pd::TBatFltSet& settings);

 public slots:
  // The main window's total tolerance box changed: tolerance boxes follow.
  void SetTotalTolerance(bool on);
  // "选择" / "容错": every box to the opposite of row 1's.
  void ToggleSelect();
  void ToggleTolerance();

 signals:
  void changed();
  void batchAssistantRequested();  // "↓批量过滤助手"
  void simulateRequested();        // "模拟过滤"
  void assistantRequested(int row);  // a row's label was clicked

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QCheckBox* tick;
    QLabel* label;
    QComboBox* min;
    QComboBox* max;
    QCheckBox* tol;
  };
  void UpdateEnabled();

  std::vector<Row> rows_;
  QPushButton* btnSelect_;
  QPushButton* btnTolerance_;
  QPushButton* btnBatAssistant_;
  bool totalOn_ = false;
};
