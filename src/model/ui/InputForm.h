#pragma once

// The input box for a selection: typed separators become ",", the fourteenth
// one finishes the input, and the accepted text comes back in standard notation.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmInput : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmInput(QWidget* parent = nullptr);
  ~TfrmInput() override;

  // The instruction above the box (CR LF or LF line breaks).
  void SetInfo(const QString& info);
  // The initial text, trimmed and selected.
  void SetValue(const QString& text);
  // After acceptance: the typed text normalised to standard notation.
  QString Value() const { return value_; }

  // Runs the box modally with `text` as the initial text; on acceptance gives
  // true and leaves the normalised text in `text`.
  static bool AskSelection(QWidget* parent, const QString& caption, const QString& hint,
                           QString& text);

 public slots:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* lblInfo_;
  QLineEdit* edtVal_;
  QPushButton* btnOK_;
  QPushButton* btnClose_;
  QString value_;
};
