// The software update, the notices and the service time in the main window,
// against a service on this machine.
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "LocalService.h"
#include "app/ui/MainForm.h"
#include "base/ProgramHome.h"
#include "base/TempFolder.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "net/ui/NoticeWidgets.h"
#include "net/unt_FeedTrust.h"

using Kind = pd::ui::ScriptedMessenger::Kind;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Real JPEG bytes of a small 60×20 image, so the notice picture can be decoded into a non-null
// pixmap.
std::string Jpeg() {
  QImage image(60, 20, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes.toStdString();
}

// A feed offering release 1.7 (signed by `signer`), three text notices and one picture.
struct Service {
  // Two key pairs are made. The offer is signed with the pair whose public half goes into zc.ini,
  // or with the other one so that verification fails. Size and hash describe release, which is
  // already initialized here because default member initializers run before the body.
  explicit Service(bool signedRight) {
    pd::net::MakeFeedKeyPair(publicHex, secretHex);
    std::string otherPublic, otherSecret;
    pd::net::MakeFeedKeyPair(otherPublic, otherSecret);
    const std::string config = nlohmann::json{{"time", "2099-01-01"},
                                              {"version", "1.7"},
                                              {"file", "down/release/pooldesk_1.7_amd64.deb"},
                                              {"size", release.size()},
                                              {"sha256", pd::net::Sha256Hex(release)},
                                              {"page", "https://example.org/1.7"}}
                                   .dump();
    std::string signature;
    pd::net::SignForFeed(config, signedRight ? secretHex : otherSecret, signature);
    service.Add("/cfg/updater.zc", config);
    service.Add("/cfg/updater.zc.sig", signature);
    service.Add("/down/release/pooldesk_1.7_amd64.deb", release);
    // Of the three notices, the one whose soft field is "other" belongs to another program and is
    // not shown, which is why two are expected.
    service.Add("/cfg/msg", R"([{"msg":"第一条通知","url":"https://example.org/a"},{"soft":"other","msg":"别的软件"},)"
                            R"({"soft":"zc","msg":"第三条通知"}])");
    // The key=value lines describe one picture notice. Its image path is relative to the service
    // base.
    service.Add("/data/ad/softad.asp",
                "ad1.image=notices/a.jpg\r\nad1.text=图片\r\nad1.url=https://example.org/p\r\nad1.staytime=1\r\n");
    service.Add("/notices/a.jpg", Jpeg());
    service.Add("/data/soft/SoftOpen.asp", "time=2026-12-14 08:00:00\r\n");
    service.Start();
  }
  std::string publicHex, secretHex;
  const std::string release = "a release";
  pd::test::LocalService service;
};

}  // namespace

class SoftUpdateMenuTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  std::string savedHome_;

  // Written per test so each uses its own service's address and key. DefaultChipDir under home is
  // where a downloaded release lands.
  void Configure(const Service& service, bool autoUpdate) {
    pd::TExtIniFile ini(pd::base::Path("zc.ini"));
    QVERIFY(ini.WriteString("SYSTEM", "DataServer", service.service.Base()));
    QVERIFY(ini.WriteString("SYSTEM", "FeedPublicKey", service.publicHex));
    QVERIFY(ini.WriteString("SYSTEM", "rdbUseSysProxy", "0"));
    QVERIFY(ini.WriteBool("SYSTEM", "autoupdate", autoUpdate));
    QVERIFY(ini.WriteString("SYSTEM", "DefaultChipDir", home_.filePath("User/").toStdString()));
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    savedHome_ = pd::base::ProgramHome();
    pd::base::SetProgramHome(home_.path().toStdString());
    std::string message;
    QVERIFY2(pd::base::EnsureTempFolder(message), message.c_str());
    TfrmMain::SetStartupTickMs(200);
  }
  void cleanupTestCase() { pd::base::SetProgramHome(savedHome_); }

  // With autoupdate on, start-up loads the notices and the picture and then asks about release
  // 1.7. The "no" answer must leave the release undownloaded.
  void noticesRunAndTheStartUpCheckOffersTheRelease() {
    Service service(true);
    Configure(service, true);
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    messenger.Answer(false);  // "稍候提醒"
    TfrmMain window;
    window.Startup({});
    auto* text = window.findChild<TAdTextLink*>(QStringLiteral("lblAdText"));
    QVERIFY(text != nullptr);
    // Notices arrive asynchronously, so the count is polled.
    QTRY_COMPARE(static_cast<int>(text->Notices().size()), 2);
    text->Step();
    QCOMPARE(text->text(), U("第一条通知"));
    QCOMPARE(text->Link(), std::string("https://example.org/a"));
    // It scrolls out to the left, then the next notice of this program comes.
    for (int i = 0; i < 2000 && text->text() == U("第一条通知"); ++i) text->Step();
    QCOMPARE(text->text(), U("第三条通知"));
    // The picture of the list is fetched, stored and shown.
    TAdImage* image = nullptr;
    // The widget may be created only after the picture list is fetched, so it is looked up again
    // on each retry.
    QTRY_VERIFY((image = window.findChild<TAdImage*>(QStringLiteral("imgAd"))) != nullptr);
    QTRY_VERIFY(!image->pixmap().isNull());
    QCOMPARE(image->toolTip(), U("图片"));
    // The third tick asks about the newer release; "later" fetches nothing.
    QTRY_COMPARE(messenger.Texts(Kind::Ask).size(), 1);
    QCOMPARE(messenger.Texts(Kind::Ask)[0], U("已有新版软件发布，是否现在升级？"));
    QVERIFY(!QFile::exists(home_.filePath("User/pooldesk_1.7_amd64.deb")));
  }

  // autoupdate is off, so only the menu action checks. The "yes" answer downloads the release into
  // User/ and reports an install command.
  void theMenuDownloadsAndChecksTheRelease() {
    Service service(true);
    Configure(service, false);
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    messenger.Answer(true);  // "升级"
    TfrmMain window;
    window.findChild<QAction*>(QStringLiteral("actSoftUpdate"))->trigger();
    QCOMPARE(messenger.Texts(Kind::Error), QStringList());
    QVERIFY(QFile::exists(home_.filePath("User/pooldesk_1.7_amd64.deb")));
    QVERIFY(messenger.Texts(Kind::Info).last().contains(U("sudo apt install")));
  }

  // The release left by the previous test is removed first, so its absence afterwards shows
  // nothing was downloaded.
  void aBadlySignedOfferIsRefused() {
    Service service(false);
    Configure(service, false);
    QFile::remove(home_.filePath("User/pooldesk_1.7_amd64.deb"));
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    window.findChild<QAction*>(QStringLiteral("actSoftUpdate"))->trigger();
    QCOMPARE(messenger.Texts(Kind::Ask), QStringList());
    QCOMPARE(messenger.Texts(Kind::Error).size(), 1);
    QVERIFY(messenger.Texts(Kind::Error)[0].contains(U("签名验证失败")));
    QVERIFY(!QFile::exists(home_.filePath("User/pooldesk_1.7_amd64.deb")));
  }

  // file: and javascript: links are dropped without a question. The two https links are both asked
  // about: the first answer is yes and opens its link, the second is no. That gives two questions
  // and one opened URL.
  void linksOpenOnlyOverHttpAfterAsking() {
    QList<QUrl> opened;
    const auto saved = pd::ui::SetUrlOpener([&opened](const QUrl& url) {
      opened << url;
      return true;
    });
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    messenger.Answer(true);
    messenger.Answer(false);
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "https://example.org/a", "https://example.org/b"})
      ConfirmNoticeLink(link);
    // The opener saved at the start is put back so later tests use the real one.
    pd::ui::SetUrlOpener(saved);
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});
    QCOMPARE(messenger.Texts(Kind::Ask).size(), 2);
    QVERIFY(messenger.Texts(Kind::Ask)[0].contains(QStringLiteral("example.org")));
  }
};

QTEST_MAIN(SoftUpdateMenuTest)
#include "SoftUpdateMenu_test.moc"
