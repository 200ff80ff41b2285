#pragma once

// The notices of the data service in the main window: a text line that
// scrolls through the message panel (TAdTextLink) and a picture that rotates
// in the picture panel (TAdImage). A click opens the notice's link in the
// desktop's browser, only an http or https address, after the user has seen
// its host.

#include <QLabel>
#include <QTimer>

#include <functional>
#include <vector>

#include "net/unt_SoftUpdate.h"

namespace pd {
class TDBIniFile;
}

// Asks whether to open a notice's link: shows its host; true to open it.
bool ConfirmNoticeLink(const std::string& url);

class TAdTextLink : public QLabel {
  Q_OBJECT

 public:
  // Lives in `panel`, which it scrolls through.
  explicit TAdTextLink(QWidget* panel);
  // Replaces the notices; the current one runs on to its end.
  void SetNotices(std::vector<pd::net::TTextNotice> notices);
  const std::vector<pd::net::TTextNotice>& Notices() const { return notices_; }
  // One step of the 150 ms timer: 3 pixels to the left, or the next notice.
  void Step();
  const std::string& Link() const { return link_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowNext();

  QTimer timer_;
  std::vector<pd::net::TTextNotice> notices_;
  std::size_t next_ = 0;
  std::string link_;
  bool hovered_ = false;
};

class TAdImage : public QLabel {
  Q_OBJECT

 public:
  // Pictures come from `store` (section "ad"); the store must outlive this.
  TAdImage(QWidget* parent, pd::TDBIniFile* store);
  // Replaces the entries and starts the rotation (a 1 s timer).
  void SetEntries(std::vector<pd::net::TPictureNotice> entries);
  // One tick: counts down, then shows the next entry whose picture loads.
  void Tick();
  int Current() const { return static_cast<int>(current_); }
  const std::string& Link() const { return link_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  pd::TDBIniFile* store_;
  QTimer timer_;
  std::vector<pd::net::TPictureNotice> entries_;
  std::size_t current_ = 0;
  int countdown_ = 0;
  std::string link_;
};
