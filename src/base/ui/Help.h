#pragma once

// The program's help pages: small HTML pages in the home's "help" folder,
// one per topic number ("<n>.htm"), with "index.html" for the rest.

#include <QString>

class QPushButton;
class QWidget;

namespace pd::ui {

// The page of help topic `topic`: "help/<n>.htm" of the home (a number
// below 100 counts as 101) when it exists, else "help/index.html"; empty
// while no home is set.
QString HelpPage(int topic);
// Opens that page on the desktop; "对不起，欲打开的程序不存在！" when there is none.
bool OpenHelp(int topic);
// A button ("btnHelp") that opens `topic`.
QPushButton* HelpButton(QWidget* parent, int topic, const char* caption = "帮 助");

}  // namespace pd::ui
