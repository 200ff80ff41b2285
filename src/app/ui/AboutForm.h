#pragma once

// The about box of "帮助" → "关于 ...": product name, version and release date.

#include <QDialog>
#include <QString>

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  // `releaseDate` as "yyyy-mm-dd".
  explicit TfrmAbout(const QString& releaseDate, QWidget* parent = nullptr);
  ~TfrmAbout() override;

  // The date the program file was last written, as "yyyy-mm-dd".
  static QString ProgramDate();
};
