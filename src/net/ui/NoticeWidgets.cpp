/*
 * Drives the two notice widgets from Qt timers. TAdTextLink shifts a label left on each step and
 * swaps in the next notice once the label has left the panel, pausing while hovered. TAdImage
 * counts down one-second ticks, then shows the next entry's stored picture. Left clicks on either
 * go through ConfirmNoticeLink.
 */
#include "net/ui/NoticeWidgets.h"

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "data/DbIni.h"

// Needs OpenableLink and a parsed URL with a host, then the user's yes to a question naming that
// host; returns whether the URL opened.
bool ConfirmNoticeLink(const std::string& url) {
  if (!pd::net::OpenableLink(url)) return false;
  const QUrl link(QString::fromStdString(url));
  if (!link.isValid() || link.host().isEmpty()) return false;
  if (!pd::ui::Messenger().Ask(QString::fromUtf8("将在浏览器中打开网站：%1\r\n是否继续？").arg(link.host()))) return false;
  return pd::ui::OpenUrl(link);
}

TAdTextLink::TAdTextLink(QWidget* panel) : QLabel(panel) {
  setObjectName(QStringLiteral("lblAdText"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
  timer_.setInterval(150);
  connect(&timer_, &QTimer::timeout, this, &TAdTextLink::Step);
  move(panel->width() - 5, 0);
}

void TAdTextLink::SetNotices(std::vector<pd::net::TTextNotice> notices) {
  notices_ = std::move(notices);
  // next_ is kept while still in range, so a shorter list restarts at its first notice.
  if (next_ >= notices_.size()) next_ = 0;
  if (!notices_.empty() && !timer_.isActive()) timer_.start();
}

void TAdTextLink::ShowNext() {
  if (notices_.empty()) return;
  const pd::net::TTextNotice& notice = notices_[next_];
  next_ = (next_ + 1) % notices_.size();
  setText(QString::fromStdString(notice.msg));
  setToolTip(QString::fromStdString(notice.hint));
  link_ = notice.url;
  adjustSize();
  const QWidget* panel = parentWidget();
  // Each notice starts just inside the panel's right edge, centred vertically but never above the
  // top.
  move(panel->width() - 5, std::max(0, (panel->height() - height()) / 2));
}

void TAdTextLink::Step() {
  if (hovered_) return;
  // An empty label, or one whose right edge has passed the panel's left edge, takes the next
  // notice.
  if (text().isEmpty() || x() + width() < 0) {
    ShowNext();
    return;
  }
  move(x() - 3, y());
}

void TAdTextLink::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  QLabel::enterEvent(event);
}

void TAdTextLink::leaveEvent(QEvent* event) {
  hovered_ = false;
  QLabel::leaveEvent(event);
}

void TAdTextLink::mouseReleaseEvent(QMouseEvent* event) {
  // Links shorter than nine characters are ignored.
  if (event->button() == Qt::LeftButton && link_.size() >= 9) ConfirmNoticeLink(link_);
  QLabel::mouseReleaseEvent(event);
}

TAdImage::TAdImage(QWidget* parent, pd::TDBIniFile* store) : QLabel(parent), store_(store) {
  setObjectName(QStringLiteral("imgAd"));
  setCursor(Qt::PointingHandCursor);
  setScaledContents(true);
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &TAdImage::Tick);
}

void TAdImage::SetEntries(std::vector<pd::net::TPictureNotice> entries) {
  entries_ = std::move(entries);
  current_ = 0;
  countdown_ = 0;
  if (!entries_.empty() && !timer_.isActive()) timer_.start();
}

void TAdImage::Tick() {
  // With stayTime 3, the next three ticks bring countdown_ to 2, 1 and 0 and return; the fourth
  // advances, so a picture stays about four seconds.
  if (entries_.empty() || --countdown_ >= 0) return;
  current_ = (current_ + 1) % entries_.size();
  const pd::net::TPictureNotice& entry = entries_[current_];
  std::string bytes;
  // On a missing store or picture, countdown_ stays negative, so the next tick tries the following
  // entry.
  if (store_ == nullptr || !pd::LoadStoredPicture(*store_, "ad", entry.name, bytes)) return;
  // Decoded by Qt's image reader only; what it cannot read is skipped.
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "JPEG"))
    return;
  setPixmap(QPixmap::fromImage(image));
  setToolTip(QString::fromStdString(entry.text));
  link_ = entry.url;
  countdown_ = entry.stayTime;
  show();
}

void TAdImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !link_.empty()) ConfirmNoticeLink(link_);
  QLabel::mouseReleaseEvent(event);
}
