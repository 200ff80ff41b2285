#pragma once

// The range templates of the media filters (see pd::TTemplateFile): a window to
// edit the templates of a file and a window to pick one of them. One
// TTemplateEditor serves one kind of file: the super media templates ("-"
// between the numbers of a range, values 0..14) or the media comparison
// templates ("~", values -14..14).

#include <QDialog>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "filters/engine/unt_TemplateFile.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The values the range lists offer and the ranges a new line starts with.
struct TTemplateBounds {
  int lowest = 0;
  int highest = 14;
  int hitMin = 0;
  int hitMax = 14;
  int superMin = 0;
  int superMax = 14;
};

class TTemplateEditor {
 public:
  explicit TTemplateEditor(char separator = '-') : separator_(separator) {}

  // The lists offer lowest..highest; new lines start at hitMin..hitMax and superMin..superMax.
  void SetShotBound(int lowest, int highest, int hitMin, int hitMax, int superMin, int superMax);
  const TTemplateBounds& Bounds() const { return bounds_; }
  char Separator() const { return separator_; }

  // Edits the file's templates in a modal window; the file is written when the
  // window is closed with "确定" after a change.
  void ModeFileEdit(const std::string& filePath, QWidget* parent);
  // Lets the user pick one of the file's templates; its name, or empty when cancelled.
  QString SelectMod(const std::string& filePath, QWidget* parent);

 private:
  char separator_;
  TTemplateBounds bounds_;
};

// "模板编辑": the templates on the left with a name field and "添加", "改名",
// "删除"; the selected template's lines on the right with the fields of one
// line and "添加", "修改", "删除". Changes stay in the window until "确定".
class TfrmTemplateEdit : public QDialog {
  Q_OBJECT

 public:
  TfrmTemplateEdit(const std::string& filePath, char separator, const TTemplateBounds& bounds,
                   QWidget* parent = nullptr);
  ~TfrmTemplateEdit() override;

  // Whether anything was changed since the file was read.
  bool Modified() const { return modified_; }
  // "确定": writes the file when something changed and closes; stays open and
  // tells why when the file cannot be written.
  void accept() override;

 private:
  QString CurrentTemplate() const;
  void FillTemplates(const QString& select);
  void FillLines(int selectRow);
  void ShowLine(int row);
  bool ReadFields(pd::TTemplateLine& line);
  void StoreLines(const std::vector<pd::TTemplateLine>& lines, int selectRow);

  void AddTemplate();
  void RenameTemplate();
  void DeleteTemplate();
  void AddLine();
  void EditLine();
  void DeleteLine();

  pd::TTemplateFile file_;
  TTemplateBounds bounds_;
  bool modified_ = false;

  QListWidget* lstTemplates_;
  QLineEdit* edtTemplateName_;
  QTreeWidget* lstLines_;
  QLineEdit* edtKey_;
  QComboBox* cbxHitMin_;
  QComboBox* cbxHitMax_;
  QComboBox* cbxSuperMin_;
  QComboBox* cbxSuperMax_;
};

// "选择模板": the file's templates, the selected one's lines shown read-only.
class TfrmTemplateSelect : public QDialog {
  Q_OBJECT

 public:
  TfrmTemplateSelect(const std::string& filePath, char separator, QWidget* parent = nullptr);
  ~TfrmTemplateSelect() override;

  // The selected template's name; empty when none is selected.
  QString SelectedName() const;
  // "确定": closes when a template is selected.
  void accept() override;

 private:
  void FillLines();

  pd::TTemplateFile file_;
  QListWidget* lstTemplates_;
  QTreeWidget* lstLines_;
};
