// Web access against a data service played on this machine.
#include "net/unt_WebAccess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/ProgramHome.h"
#include "base/Progress.h"
#include "base/ScratchFolder.h"

namespace fs = std::filesystem;
using pd::net::TNetOptions;

namespace {

// A window size of 16 + MAX_WBITS adds a gzip wrapper. The buffer is sized from deflateBound plus
// slack so that one Z_FINISH call completes, and is then cut to total_out.
std::string Gzip(const std::string& text) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Reads the file as binary. A missing file gives an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The service: a few answers on an ephemeral port of 127.0.0.1.
class WebAccessTest : public ::testing::Test {
 protected:
  // /down/status answers "busy" for the probe tests. The two slow routes sleep 1.5 s, longer than
  // the 300 ms and 1000 ms limits used later. A maxBytes of 3000 makes /big (4000 bytes) and the
  // unpacked /gzip (5003 bytes) too large.
  void SetUp() override {
    server_.Get("/status", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok\r\n", "text/plain"); });
    server_.Get("/down/status", [](const httplib::Request&, httplib::Response& r) { r.set_content("busy", "text/plain"); });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("\xD6\xD0\xCE\xC4 310", "text/plain");  // GBK "中文 310"
    });
    server_.Get("/gzip", [](const httplib::Request&, httplib::Response& r) {
      r.set_header("Content-Encoding", "gzip");
      r.set_content(Gzip(std::string(5000, '3') + "end"), "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(4000, 'x'), "application/octet-stream");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      r.set_content("late", "text/plain");
    });
    server_.Get("/slow-status/status", [](const httplib::Request&, httplib::Response& r) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      r.set_content("ok", "text/plain");
    });
    server_.Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
    // Binds to a free port, then serves from a thread. The loop waits until the server is running
    // so the first request does not race its start.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    options_.proxy = TNetOptions::Proxy::None;
    options_.connectTimeoutMs = 2000;
    options_.totalTimeoutMs = 5000;
    options_.maxBytes = 3000;
  }
  // Stops the server before joining its thread. The cancel flag is process-wide, so it is reset
  // for the next test.
  void TearDown() override {
    server_.stop();
    thread_.join();
    pd::base::CancelFlag().store(false);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  TNetOptions options_;
  pd::test::ScratchFolder folder_;
};

}  // namespace

TEST_F(WebAccessTest, AnswersAndFailures) {
  struct Case {
    const char* path;
    bool ok;
    std::string body;   // when ok
    std::string error;  // the start of the message when not
  } cases[] = {
      {"/text", true, "\xD6\xD0\xCE\xC4 310", ""},
      {"/gzip", true, std::string(5000, '3') + "end", ""},  // decoded; larger than the limit only packed
      {"/big", false, "", "对不起，下载的数据超过了允许的大小"},
      {"/missing", false, "", "对不起，数据服务器拒绝了请求（HTTP 404）"},
      {"/empty", true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The limit is raised to 6000 for /gzip because it applies to the 5003 decoded bytes.
    options_.maxBytes = c.path == std::string("/gzip") ? 6000 : 3000;
    const pd::net::TFetchAnswer answer = pd::net::Get(Url(c.path), options_);
    EXPECT_EQ(answer.ok, c.ok) << answer.error;
    if (c.ok) EXPECT_EQ(answer.body, c.body);
    else EXPECT_TRUE(answer.error.starts_with(c.error)) << answer.error;
  }
  // With true, FetchText converts the GBK body to UTF-8. A failed fetch gives an empty string.
  EXPECT_EQ(pd::net::FetchText(Url("/text"), true, options_), "中文 310");
  EXPECT_EQ(pd::net::TkvDownText(Url("/text"), options_), "中文 310");
  EXPECT_EQ(pd::net::FetchText(Url("/missing"), true, options_), "");
}

TEST_F(WebAccessTest, FilesAreWrittenWholeOrNotAtAll) {
  const fs::path file = folder_.Path() / "odds.pl";
  std::ofstream(file) << "before";
  std::string message;
  for (const char* path : {"/big", "/missing", "/slow"}) {
    SCOPED_TRACE(path);
    options_.totalTimeoutMs = 300;
    // Oversize, 404 and timeout each fail with a message and leave the existing file unchanged.
    EXPECT_FALSE(pd::net::FetchToFile(Url(path), file.string(), options_, nullptr, message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(ReadAll(file), "before");
  }
  options_.totalTimeoutMs = 5000;
  // An empty body counts as nothing arrived and is not written.
  EXPECT_FALSE(pd::net::TkvDownFile(Url("/empty"), file.string(), options_));  // nothing arrived
  EXPECT_EQ(ReadAll(file), "before");
  ASSERT_TRUE(pd::net::FetchToFile(Url("/text"), file.string(), options_, nullptr, message)) << message;
  // The file receives the raw bytes without conversion.
  EXPECT_EQ(ReadAll(file), "\xD6\xD0\xCE\xC4 310");
  for (const auto& entry : fs::directory_iterator(folder_.Path()))  // no temporary left behind
    EXPECT_EQ(entry.path().filename(), "odds.pl");

  message.clear();
  // Returns the number of successes. The message starts with the 404 text of /missing, and the
  // failed target b is never created.
  const int fetched = pd::net::FetchList({Url("/text"), Url("/missing"), Url("/gzip")},
                                         {(folder_.Path() / "a").string(), (folder_.Path() / "b").string(),
                                          (folder_.Path() / "c").string()},
                                         options_, nullptr, message);
  EXPECT_EQ(fetched, 1);  // /gzip is larger than the limit once unpacked
  EXPECT_TRUE(message.starts_with("对不起，数据服务器拒绝了请求")) << message;
  EXPECT_FALSE(fs::exists(folder_.Path() / "b"));
}

// https may go anywhere. Plain http is allowed only to loopback names unless allowPlainHttp is
// set, and a host name merely starting with "127." does not count. Other schemes, a missing scheme
// and an empty URL are refused even with plain http allowed.
TEST_F(WebAccessTest, OnlyHttpsLeavesThisMachineAndOnlyHttpAtAll) {
  struct Case {
    const char* url;
    bool plainAllowed;
    bool ok;
  } cases[] = {
      {"https://data.example.org/status", false, true}, {"http://127.0.0.1:8080/status", false, true},
      {"http://localhost/status", false, true},         {"http://[::1]:9/status", false, true},
      {"http://data.example.org/status", false, false}, {"http://data.example.org/status", true, true},
      {"http://127.evil.example/status", false, false}, {"http://127.0.0.9/status", false, true},
      {"ftp://data.example.org/a.zip", true, false},    {"file:///etc/passwd", true, false},
      {"data.example.org/status", false, false},        {"", false, false},
  };
  for (const Case& c : cases) {
    TNetOptions options;
    options.allowPlainHttp = c.plainAllowed;
    std::string message;
    EXPECT_EQ(pd::net::CheckUrl(c.url, options, message), c.ok) << c.url << " " << message;
    if (!c.ok) EXPECT_TRUE(message.starts_with("对不起，")) << message;
  }
}

TEST_F(WebAccessTest, NoAnswerTimeOutAndCancel) {
  // A port nobody listens on, and a service that answers too late.
  TNetOptions options = options_;
  options.totalTimeoutMs = 300;
  pd::net::TFetchAnswer answer = pd::net::Get("http://127.0.0.1:1/status", options);
  EXPECT_FALSE(answer.ok);
  // A closed port and an answer arriving after 300 ms both give kNetworkFailedMessage.
  EXPECT_EQ(answer.error, pd::net::kNetworkFailedMessage);
  answer = pd::net::Get(Url("/slow"), options);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, pd::net::kNetworkFailedMessage);
  // The cancel flag stops a transfer.
  pd::base::CancelFlag().store(true);
  answer = pd::net::Get(Url("/slow"), options_);
  EXPECT_TRUE(answer.cancelled);
  EXPECT_FALSE(answer.ok);
}

TEST_F(WebAccessTest, ProxyChoices) {
  // A proxy in the environment that does not exist: the system choice uses
  // it and fails, "none" ignores it.
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);
  ::setenv("no_proxy", "", 1);
  TNetOptions options = options_;
  options.proxy = TNetOptions::Proxy::System;
  // The system proxy setting follows the environment, so the dead proxy makes the request fail.
  // Proxy::None ignores it.
  EXPECT_FALSE(pd::net::Get(Url("/text"), options).ok);
  options.proxy = TNetOptions::Proxy::None;
  EXPECT_TRUE(pd::net::Get(Url("/text"), options).ok);
  ::unsetenv("http_proxy");
  ::unsetenv("no_proxy");
  // An own proxy without a port is a setting error, told as such.
  options.proxy = TNetOptions::Proxy::Own;
  options.proxyHost = "proxy.local";
  options.proxyPort = 0;
  // Proxy::Own with port 0 is reported as a proxy setting error rather than a network failure.
  EXPECT_TRUE(pd::net::Get(Url("/text"), options).error.starts_with("对不起，代理服务器设置错误"));

  pd::base::TConfig config = pd::base::DefaultConfig();
  // The default configuration is System. rdbUseProxy selects Own, with the host trimmed and the
  // port parsed, and with both options off the result is None.
  EXPECT_EQ(TNetOptions::FromConfig(config).proxy, TNetOptions::Proxy::System);
  config.rdbUseProxy = true;
  config.edtProxyIP = " 10.0.0.1 ";
  config.edtProxyPort = "3128";
  const TNetOptions own = TNetOptions::FromConfig(config);
  EXPECT_EQ(own.proxy, TNetOptions::Proxy::Own);
  EXPECT_EQ(own.proxyHost, "10.0.0.1");
  EXPECT_EQ(own.proxyPort, 3128);
  config.rdbUseProxy = false;
  config.rdbUseSysProxy = false;
  EXPECT_EQ(TNetOptions::FromConfig(config).proxy, TNetOptions::Proxy::None);
}

TEST_F(WebAccessTest, BaseAddressProbe) {
  const std::string here = Url("/");
  const std::string busy = Url("/down");
  const std::string none = "http://127.0.0.1:1/";
  options_.totalTimeoutMs = 1000;
  // The first address answering at its status path wins. A busy primary falls through to the
  // secondary, which comes back with a trailing slash added, and if neither answers the fallback
  // is returned.
  EXPECT_EQ(pd::net::ProbeBaseAddress(here, busy, "old/", options_), here);
  EXPECT_EQ(pd::net::ProbeBaseAddress(busy, here.substr(0, here.size() - 1), "old/", options_), here);
  EXPECT_EQ(pd::net::ProbeBaseAddress(busy, none, "old/", options_), "old/");
  EXPECT_EQ(pd::net::ProbeBaseAddress("", "", "old/", options_), "old/");
}

// The probe runs beside the caller: the primary is the base address at once,
// the probe's choice replaces it, and a probe still waiting for an address
// that never answers is stopped when it goes.
TEST_F(WebAccessTest, TheStartUpProbeRunsBesideTheCaller) {
  {
    pd::net::TBaseAddressProbe probe;
    probe.Start(Url("/down"), Url("/"), options_);  // the primary answers "busy"
    // Start publishes the primary, with a slash appended, before probing. The loop then waits up
    // to 500 times 10 ms for the probe's choice.
    EXPECT_EQ(pd::net::BaseAddress(), Url("/down/"));
    for (int i = 0; i < 500 && pd::net::BaseAddress() != Url("/"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(pd::net::BaseAddress(), Url("/"));
  }
  TNetOptions patient = options_;
  patient.connectTimeoutMs = 60'000;
  patient.totalTimeoutMs = 60'000;
  {
    pd::net::TBaseAddressProbe probe;
    probe.Start(Url("/slow-status/"), "", patient);
  }  // stopped, not waited out
  // Leaving the scope stops the probe during the 1.5 s wait, so the primary stays the base
  // address.
  EXPECT_EQ(pd::net::BaseAddress(), Url("/slow-status/"));
}

// Requests go to the home's logs without their queries.
TEST_F(WebAccessTest, TransfersAreLoggedWithoutSecrets) {
  // The program home is redirected so the logs land in the scratch folder, and restored before
  // they are read.
  const std::string saved = pd::base::ProgramHome();
  pd::base::SetProgramHome(folder_.Path().string());
  ASSERT_TRUE(pd::net::Get(Url("/text?pass=hunter2"), options_).ok);
  EXPECT_FALSE(pd::net::Get(Url("/missing?pass=hunter2"), options_).ok);
  EXPECT_FALSE(pd::net::Get("http://127.0.0.1:1/status", options_).ok);
  pd::base::SetProgramHome(saved);
  const std::string info = ReadAll(folder_.Path() / "info.log");
  const std::string errors = ReadAll(folder_.Path() / "error.log");
  // The body of /text is 4 GBK bytes plus a space and "310", 8 bytes in all. The logged URL has no
  // query.
  EXPECT_NE(info.find(" | GET | " + Url("/text") + " | 200 | 8 bytes\n"), std::string::npos) << info;
  EXPECT_NE(errors.find(" | GET | " + Url("/missing") + " | 404 | "), std::string::npos) << errors;
  // A request that never connected is logged in error.log with status 0.
  EXPECT_NE(errors.find(" | GET | http://127.0.0.1:1/status | 0 | "), std::string::npos) << errors;
  EXPECT_EQ((info + errors).find("hunter2"), std::string::npos);
}

TEST(WebAccess, LoggedAddressesHoldNoSecrets) {
  // Strips user info, query and fragment, keeping the scheme, host, port and path. Text that is
  // not a URL is cut at '?'.
  EXPECT_EQ(pd::net::LoggableUrl("https://user:pw@data.example.org:8443/code/q/abc?k=secret#x"),
            "https://data.example.org:8443/code/q/abc");
  EXPECT_EQ(pd::net::LoggableUrl("not a url?pass=1"), "not a url");
}
