// Web access: every exchange with the data service is one GET through these
// operations, on libcurl. What they promise:
// - TLS with certificate and host verification; plain "http://" only to a
//   loopback host (127.0.0.0/8, ::1, "localhost") or when the settings allow
//   it explicitly; no other scheme; redirects are not followed;
// - gzip and deflate answers decoded; a connect and a total time-out; an
//   answer larger than the size limit is refused, never written;
// - the proxy of the settings: the own proxy ("rdbUseProxy", "edtProxyIP",
//   "edtProxyPort"), the system proxy ("rdbUseSysProxy": the environment's
//   http_proxy / https_proxy / no_proxy) or none;
// - a file is written only whole (temporary name, then renamed);
// - the cancel flag stops a transfer; a progress sink sees the bytes.
// They block: callers run them off the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "base/Config.h"

namespace pd::base {
class IProgressSink;
}

namespace pd::net {

// Shown when a transfer fails for a reason of the network.
inline constexpr char kNetworkFailedMessage[] =
    "网络连接失败，请确认您的计算机已经接入互联网或稍后再试！\r\n\r\n"
    "如果您使用代理服务器连接，请在[系统设置]里设置代理服务器信息！\r\n"
    "如果您通过局域网连接，请与局域网管理员联系确保数据下载权限！\r\n"
    "如果您安装了防火墙软件，请关闭后重试！";

// When no data service is set.
inline constexpr char kNoServerMessage[] =
    "对不起，尚未设置数据服务的地址！\r\n请在“系统设置”的“网络配置”页填写主服务器地址（zc.ini 的 [SYSTEM] 节中的 DataServer）。";

struct TNetOptions {
  enum class Proxy { System, None, Own };
  Proxy proxy = Proxy::System;
  std::string proxyHost;
  int proxyPort = 0;
  bool allowPlainHttp = false;  // "http://" to any host, not only to loopback
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 300'000;
  std::int64_t maxBytes = 64ll << 20;
  // Stops a transfer when set, like the cancel flag (may be null).
  const std::atomic<bool>* stop = nullptr;

  // The proxy and plain-HTTP settings of "zc.ini" (section "SYSTEM").
  static TNetOptions FromConfig(const base::TConfig& config);
};

struct TFetchAnswer {
  bool ok = false;         // a 2xx answer arrived whole
  long status = 0;         // the HTTP status, 0 when none arrived
  bool cancelled = false;  // stopped by the cancel flag
  std::string body;        // the decoded body (empty unless ok)
  std::string error;       // why not ok: a message for the user
};

// Whether the address may be fetched under the options; false with the
// message when not.
bool CheckUrl(const std::string& url, const TNetOptions& options, std::string& message);

// One GET. The progress sink (may be null) gets the expected size as its
// maximum and the bytes received as its position.
TFetchAnswer Get(const std::string& url, const TNetOptions& options, base::IProgressSink* progress = nullptr);

// One field of a multipart form; with a file name it is sent as a file.
struct TFormField {
  std::string name, value, fileName, contentType;
};
// One POST of a multipart form (the fields in order), under the same rules as Get.
TFetchAnswer PostForm(const std::string& url, const std::vector<TFormField>& fields, const TNetOptions& options);

// The body as text: as received, or (decode) read as UTF-8 or GBK into the
// program's UTF-8. Empty on any failure.
std::string FetchText(const std::string& url, bool decode, const TNetOptions& options);
// Downloads into the file, written whole or not at all; false with a message.
bool FetchToFile(const std::string& url, const std::string& file, const TNetOptions& options,
                 base::IProgressSink* progress, std::string& message);
// The body of a download read as text (UTF-8 or GBK); empty on failure.
std::string FetchToText(const std::string& url, const TNetOptions& options);
// Downloads each address into the file beside it; the number fetched. The
// sink's position is the number of the file being fetched (from 1). The
// first failure's message stays in `message`.
int FetchList(const std::vector<std::string>& urls, const std::vector<std::string>& files,
              const TNetOptions& options, base::IProgressSink* progress, std::string& message);

// The three small fetches of the notices and the update check.
std::string TkvDownText(const std::string& url, const TNetOptions& options);
// The body into `stream`; false only when the request failed.
bool TkvDownStream(const std::string& url, std::string& stream, const TNetOptions& options);
// True only when a body of at least one byte arrived and was saved.
bool TkvDownFile(const std::string& url, const std::string& file, const TNetOptions& options);

// The base address of the data service: "status" at the primary answering
// "ok" (trimmed) makes the primary the base, else the secondary when it does;
// else `current` stays. Addresses end in "/" (one is added when missing).
std::string ProbeBaseAddress(const std::string& primary, const std::string& secondary, const std::string& current,
                             const TNetOptions& options);

// A path under a base address: "/" between them unless the base ends with one.
std::string JoinUrl(const std::string& base, const std::string& path);

// Whether a probe of this run found a data service answering "ok".
bool ServiceAvailable();

// The data service's base address for this run ("" until one is set): the
// primary of the settings, replaced by the start-up probe's choice.
std::string BaseAddress();
void SetBaseAddress(const std::string& address);

// The start-up probe on a thread of its own, so that a start without network
// does not wait for it: Start sets the primary as the base address and lets
// the probe replace it. The destructor stops a probe still running (within
// about a second) and waits for it.
class TBaseAddressProbe {
 public:
  TBaseAddressProbe() = default;
  TBaseAddressProbe(const TBaseAddressProbe&) = delete;
  TBaseAddressProbe& operator=(const TBaseAddressProbe&) = delete;
  ~TBaseAddressProbe();
  void Start(const std::string& primary, const std::string& secondary, TNetOptions options);

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The transfer logs of the program home: "info.log" (every request: the
// address as LoggableUrl gives it, the status and the bytes) and "error.log"
// (failures with their reason), fields separated by " | ". Nothing is written
// while there is no program home. Never a query, a user name or a password.
void LogTransfer(const std::string& url, const TFetchAnswer& answer, const char* method = "GET");

// The address as it may be logged: scheme, host and path, no query, no user
// information.
std::string LoggableUrl(const std::string& url);

}  // namespace pd::net
