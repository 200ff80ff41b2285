#pragma once

// "投注复式": a selection frame in a dialog, for the windows that ask the user
// for a multiple selection of their own.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class TfraLotFsChip;

class TfrmChipFs : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmChipFs(QWidget* parent = nullptr);

  TfraLotFsChip* Frame() const { return fraChip_; }
  // The current issue's 14 team texts ("home VS away").
  void SetTeams(const QStringList& teams);
  void SetSelection(const QString& text);
  QString Selection() const;
  // Opens with `selection` (may be empty) and the teams; true with the frame's
  // selection when accepted.
  static bool Ask(QWidget* parent, QString& selection, const QStringList& teams = {});

 private:
  TfraLotFsChip* fraChip_;
  QLabel* lblSummary_;
};
