/*
 * A modal dialog that asks for one line of text below a plain-text hint. Every key pressed in the
 * edit is turned into a character code by KeyCode and handed, with the edit's current text, to
 * pd::InputKeyFor. That function decides whether the key types normally, becomes a comma, accepts
 * the dialog or is swallowed. Accepting, whether by the OK button or by a key, stores the
 * normalized text as the value. AskSelection runs the whole round trip.
 */
#include "model/ui/InputForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/unt_InputText.h"

namespace {

// The character code the key rules speak of: 13 for Enter, 8 for Backspace,
// 1 to 26 for Ctrl with a letter (3 copy, 22 paste, 24 cut), else the typed
// character; 0 for keys that type nothing (arrows, Delete, Home ...).
char32_t KeyCode(const QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return 13;
  if (key == Qt::Key_Backspace) return 8;
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  // Ctrl with a letter maps to its alphabet position, so Ctrl+V gives Key_V - Key_A + 1 = 22, the
  // paste code the rules expect.
  if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<char32_t>(key - Qt::Key_A + 1);
  const QString text = event.text();
  // Delete types DEL on X11; like the other control characters it is no typing.
  if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127) return 0;
  // Only the first UCS-4 code point is taken, so a character outside the BMP arrives whole rather
  // than as a surrogate half.
  return static_cast<char32_t>(text.toUcs4().value(0));
}

}  // namespace

TfrmInput::TfrmInput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInput"));
  setWindowTitle(QString::fromUtf8("输入"));

  lblInfo_ = new QLabel(this);
  lblInfo_->setObjectName(QStringLiteral("lblInfo"));
  lblInfo_->setWordWrap(true);
  lblInfo_->setTextFormat(Qt::PlainText);

  edtVal_ = new QLineEdit(this);
  edtVal_->setObjectName(QStringLiteral("edtVal"));
  edtVal_->setMinimumWidth(440);
  // The dialog filters the edit's events, so eventFilter sees each key press before the edit acts
  // on it.
  edtVal_->installEventFilter(this);

  btnOK_ = new QPushButton(QString::fromUtf8("确定(&O)"), this);
  btnOK_->setObjectName(QStringLiteral("btnOK"));
  btnOK_->setDefault(true);
  connect(btnOK_, &QPushButton::clicked, this, &TfrmInput::accept);

  btnClose_ = new QPushButton(QString::fromUtf8("取消(&C)"), this);
  btnClose_->setObjectName(QStringLiteral("btnClose"));
  connect(btnClose_, &QPushButton::clicked, this, &TfrmInput::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnClose_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 14, 14, 12);
  layout->setSpacing(10);
  layout->addWidget(lblInfo_);
  layout->addWidget(edtVal_);
  layout->addSpacing(4);
  layout->addLayout(buttons);
  // The dialog keeps its layout's size hint and cannot be resized; long hints wrap instead of
  // widening it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  edtVal_->setFocus();
}

TfrmInput::~TfrmInput() = default;

void TfrmInput::SetInfo(const QString& info) {
  QString shown = info;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lblInfo_->setText(shown);
}

void TfrmInput::SetValue(const QString& text) {
  edtVal_->setText(text.trimmed());
  // Selecting the preset text means the first typed character replaces it.
  edtVal_->selectAll();
}

bool TfrmInput::AskSelection(QWidget* parent, const QString& caption, const QString& hint,
                             QString& text) {
  TfrmInput form(parent);
  form.setWindowTitle(caption);
  form.SetInfo(hint);
  form.SetValue(text);
  // On cancel, the caller's text is left exactly as it was passed in.
  if (form.exec() != QDialog::Accepted) return false;
  text = form.Value();
  return true;
}

void TfrmInput::accept() {
  // The value is taken here rather than on every edit, so only accepted text is normalized and
  // kept.
  value_ = QString::fromStdString(pd::NormalizeInputText(edtVal_->text().toStdString()));
  QDialog::accept();
}

bool TfrmInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edtVal_ || event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
  const char32_t code = KeyCode(keyEvent);
  if (code == 0) return false;  // moving about and deleting stay the edit's business
  switch (pd::InputKeyFor(edtVal_->text().toStdString(), code)) {
    case pd::InputKeyAction::Pass:
      return false;
    case pd::InputKeyAction::Comma:
      edtVal_->insert(QStringLiteral(","));
      return true;
    case pd::InputKeyAction::Accept:
      accept();
      return true;
    case pd::InputKeyAction::Discard:
      return true;
  }
  // Reached only for an action outside the listed ones; the key is then swallowed.
  return true;
}
