/*
 * Each request is one libcurl easy transfer built by Perform. CheckUrl and the proxy settings are
 * checked before any network use. Then TLS verification, no redirects, the time-outs and the size
 * limit are set, and the OnData and OnProgress callbacks share a Transfer with the limit, the stop
 * flags and the sink. Get, PostForm and every fetch helper go through Perform, and files are
 * written only through WriteFileAtomic. The base address is a static string behind a mutex,
 * written by SetBaseAddress and the start-up probe's thread. Every transfer ends in one line of
 * "info.log" or "error.log".
 */
#include "net/unt_WebAccess.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>

#include "base/ProgramHome.h"
#include "base/Progress.h"
#include "base/TextCodec.h"
#include "model/unt_TextUtil.h"

namespace pd::net {
namespace {

constexpr char kUserAgent[] = "Mozilla/5.0 (compatible; Kvbot/2.1; PoolDesk " POOLDESK_VERSION ")";

// libcurl's global setup must run once before any easy handle; call_once keeps that true when the
// probe thread and other callers reach Perform together.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
  std::string scheme, host, path;
};

// The port, when present, is appended to the host as "host:port". Parts the address lacks stay
// empty, and false means libcurl could not parse it.
bool SplitUrl(const std::string& url, UrlParts& parts) {
  CURLU* handle = curl_url();
  if (handle == nullptr) return false;
  bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  const auto take = [&](CURLUPart part, std::string& out) {
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) == CURLUE_OK && text != nullptr) out = text;
    curl_free(text);
  };
  if (ok) {
    take(CURLUPART_SCHEME, parts.scheme);
    take(CURLUPART_HOST, parts.host);
    take(CURLUPART_PATH, parts.path);
    std::string port;
    take(CURLUPART_PORT, port);
    if (!port.empty()) parts.host += ":" + port;
  }
  curl_url_cleanup(handle);
  return ok;
}

bool IsLoopbackHost(std::string host) {
  if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
    host.erase(colon);  // the port
  else if (host.starts_with('['))
    host = host.substr(1, host.find(']') - 1);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 written as an address, not a name that starts with "127."
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

struct Transfer {
  std::string body;
  std::int64_t limit = 0;
  bool tooLarge = false;
  base::IProgressSink* progress = nullptr;
  const std::atomic<bool>* stop = nullptr;
};

// Returning fewer bytes than were given makes libcurl fail the transfer. tooLarge records that the
// limit was the reason. The limit applies to the decoded body as it is appended.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (static_cast<std::int64_t>(transfer->body.size() + bytes) > transfer->limit) {
    transfer->tooLarge = true;
    return 0;  // stops the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

// A non-zero return aborts with CURLE_ABORTED_BY_CALLBACK, which Perform reports as cancelled. A
// total of 0 (size not known) leaves the maximum unchanged.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (base::CancelFlag().load() || (transfer->stop != nullptr && transfer->stop->load())) return 1;
  if (transfer->progress != nullptr) {
    if (total > 0 && transfer->progress->Maximum() != total) transfer->progress->SetMaximum(total);
    if (now > 0) transfer->progress->SetPosition(now);
  }
  return 0;
}

// An empty address stays empty, so the probe can skip it.
std::string WithSlash(std::string address) {
  if (!address.empty() && address.back() != '/') address += '/';
  return address;
}

}  // namespace

// The own proxy takes precedence over the system proxy, and Perform refuses it while its host is
// empty or its port is not positive.
TNetOptions TNetOptions::FromConfig(const base::TConfig& config) {
  TNetOptions options;
  if (config.rdbUseProxy) {
    options.proxy = Proxy::Own;
    options.proxyHost = std::string(TrimBlanks(config.edtProxyIP));
    ToInt32(config.edtProxyPort, options.proxyPort);
  } else {
    options.proxy = config.rdbUseSysProxy ? Proxy::System : Proxy::None;
  }
  options.allowPlainHttp = config.allowPlainHttp;
  return options;
}

bool CheckUrl(const std::string& url, const TNetOptions& options, std::string& message) {
  UrlParts parts;
  if (!SplitUrl(url, parts) || parts.host.empty()) {
    message = "对不起，网址格式错误：" + LoggableUrl(url);
    return false;
  }
  if (parts.scheme == "https") return true;
  if (parts.scheme == "http" && (options.allowPlainHttp || IsLoopbackHost(parts.host))) return true;
  message = parts.scheme == "http"
                ? "对不起，为了数据安全，只能通过 https 连接数据服务：" + LoggableUrl(url) +
                      "\r\n（如确需使用 http，请在系统设置中允许。）"
                : "对不起，不支持的网址：" + LoggableUrl(url);
  return false;
}

namespace {

TFetchAnswer Perform(const std::string& url, const TNetOptions& options, base::IProgressSink* progress,
                     const std::vector<TFormField>* form) {
  TFetchAnswer answer;
  if (!CheckUrl(url, options, answer.error)) return answer;
  // A bad own-proxy setting is reported before any connection is tried.
  if (options.proxy == TNetOptions::Proxy::Own && (options.proxyHost.empty() || options.proxyPort <= 0)) {
    answer.error = "对不起，代理服务器设置错误，请在[系统设置]里检查代理服务器的地址和端口！";
    return answer;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    answer.error = kNetworkFailedMessage;
    return answer;
  }
  Transfer transfer;
  transfer.limit = options.maxBytes;
  transfer.progress = progress;
  transfer.stop = options.stop;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // This limits libcurl to the schemes CheckUrl already allowed for this address.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, options.allowPlainHttp || url.starts_with("http:") ? "http,https" : "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
  // An announced size above the limit is refused before the body arrives; OnData catches bodies
  // that do not announce one.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  // With other threads running (the probe), time-outs must not rely on signals.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  std::string proxy;
  switch (options.proxy) {
    case TNetOptions::Proxy::Own:
      proxy = options.proxyHost + ":" + std::to_string(options.proxyPort);
      curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
      break;
    case TNetOptions::Proxy::None:
      curl_easy_setopt(curl, CURLOPT_PROXY, "");  // also ignores the environment
      break;
    case TNetOptions::Proxy::System:
      break;  // libcurl reads http_proxy, https_proxy and no_proxy
  }
  curl_mime* mime = nullptr;
  if (form != nullptr) {
    mime = curl_mime_init(curl);
    for (const TFormField& field : *form) {
      curl_mimepart* part = curl_mime_addpart(mime);
      curl_mime_name(part, field.name.c_str());
      curl_mime_data(part, field.value.data(), field.value.size());
      if (!field.fileName.empty()) curl_mime_filename(part, field.fileName.c_str());
      if (!field.contentType.empty()) curl_mime_type(part, field.contentType.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  }
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_easy_cleanup(curl);
  // Freeing a null form does nothing, so the GET path needs no check.
  curl_mime_free(mime);
  const char* method = form != nullptr ? "POST" : "GET";

  // Only a complete transfer with a 2xx status counts; a 404, for instance, falls through to the
  // "HTTP 404" message.
  if (code == CURLE_OK && answer.status >= 200 && answer.status < 300) {
    answer.ok = true;
    answer.body = std::move(transfer.body);
    LogTransfer(url, answer, method);
    return answer;
  }
  // The order matters: a cancel or a size overrun also ends with an error code, so they are named
  // before the generic network message.
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    answer.cancelled = true;
    answer.error = "操作已取消。";
  } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    answer.error = "对不起，下载的数据超过了允许的大小（" + std::to_string(options.maxBytes) + " 字节）：" +
                   LoggableUrl(url);
  } else if (code == CURLE_OK) {
    answer.error = "对不起，数据服务器拒绝了请求（HTTP " + std::to_string(answer.status) + "）：" + LoggableUrl(url);
  } else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE ||
             code == CURLE_SSL_CONNECT_ERROR) {
    answer.error = "对不起，数据服务器的安全证书无法验证：" + LoggableUrl(url) + "\r\n" + curl_easy_strerror(code);
  } else {
    answer.error = kNetworkFailedMessage;
  }
  // The error log keeps libcurl's reason where the user gets the general message.
  TFetchAnswer logged = answer;
  if (answer.error == kNetworkFailedMessage) logged.error = curl_easy_strerror(code);
  LogTransfer(url, logged, method);
  return answer;
}

}  // namespace

TFetchAnswer Get(const std::string& url, const TNetOptions& options, base::IProgressSink* progress) {
  return Perform(url, options, progress, nullptr);
}

TFetchAnswer PostForm(const std::string& url, const std::vector<TFormField>& fields, const TNetOptions& options) {
  return Perform(url, options, nullptr, &fields);
}

// An empty body is returned as is, without decoding.
std::string FetchText(const std::string& url, bool decode, const TNetOptions& options) {
  TFetchAnswer answer = Get(url, options);
  if (!answer.ok) return {};
  return decode && !answer.body.empty() ? base::DecodeFileText(answer.body) : std::move(answer.body);
}

bool FetchToFile(const std::string& url, const std::string& file, const TNetOptions& options,
                 base::IProgressSink* progress, std::string& message) {
  const TFetchAnswer answer = Get(url, options, progress);
  if (!answer.ok) {
    message = answer.error;
    return false;
  }
  return base::WriteFileAtomic(file, answer.body, message);
}

std::string FetchToText(const std::string& url, const TNetOptions& options) {
  const TFetchAnswer answer = Get(url, options);
  return answer.ok ? base::DecodeFileText(answer.body) : std::string();
}

// Only as many pairs as the shorter list holds are fetched. With 3 files the sink shows 1, 2 and 3
// as each fetch starts. A message already present when called is kept, and the cancel flag is
// checked after each file.
int FetchList(const std::vector<std::string>& urls, const std::vector<std::string>& files,
              const TNetOptions& options, base::IProgressSink* progress, std::string& message) {
  const size_t count = std::min(urls.size(), files.size());
  if (progress != nullptr) progress->SetMaximum(static_cast<std::int64_t>(count));
  int fetched = 0;
  for (size_t i = 0; i < count; ++i) {
    if (progress != nullptr) progress->SetPosition(static_cast<std::int64_t>(i + 1));
    std::string failure;
    if (FetchToFile(urls[i], files[i], options, nullptr, failure))
      ++fetched;
    else if (message.empty())
      message = failure;
    if (base::CancelFlag().load()) break;
  }
  return fetched;
}

std::string TkvDownText(const std::string& url, const TNetOptions& options) {
  return FetchText(url, true, options);
}

// On failure the stream is left empty, because the body is filled only for an ok answer.
bool TkvDownStream(const std::string& url, std::string& stream, const TNetOptions& options) {
  TFetchAnswer answer = Get(url, options);
  stream = std::move(answer.body);
  return answer.ok;
}

// An empty body counts as failure and writes nothing.
bool TkvDownFile(const std::string& url, const std::string& file, const TNetOptions& options) {
  const TFetchAnswer answer = Get(url, options);
  std::string message;
  return answer.ok && !answer.body.empty() && base::WriteFileAtomic(file, answer.body, message);
}

namespace {
// Set once any probe finds a service, and never cleared during the run.
std::atomic<bool>& Available() {
  static std::atomic<bool> available{false};
  return available;
}
}  // namespace

// The primary is tried before the secondary, and "status" is read undecoded and trimmed before it
// is compared with "ok".
std::string ProbeBaseAddress(const std::string& primary, const std::string& secondary, const std::string& current,
                             const TNetOptions& options) {
  for (const std::string& base : {WithSlash(primary), WithSlash(secondary)}) {
    if (base.empty()) continue;
    if (TrimBlanks(FetchText(base + "status", false, options)) == "ok") {
      Available() = true;
      return base;
    }
  }
  return current;
}

bool ServiceAvailable() { return Available().load(); }

std::string JoinUrl(const std::string& base, const std::string& path) {
  if (base.empty() || base.back() == '/') return base + path;
  return base + "/" + path;
}

namespace {
std::mutex& BaseMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& BaseText() {
  static std::string base;
  return base;
}
}  // namespace

std::string BaseAddress() {
  std::lock_guard lock(BaseMutex());
  return BaseText();
}

void SetBaseAddress(const std::string& address) {
  std::lock_guard lock(BaseMutex());
  BaseText() = WithSlash(address);
}

// Setting stop_ makes OnProgress abort the probe's transfer, so the join does not wait out the
// time-outs.
TBaseAddressProbe::~TBaseAddressProbe() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

// A second Start, or one with no address at all, does nothing. The base is set to the primary at
// once, so callers have an address while the probe runs. The time-outs are capped at 5 and 10
// seconds. Without an answer the probe keeps the primary, and a stopped probe writes nothing.
void TBaseAddressProbe::Start(const std::string& primary, const std::string& secondary, TNetOptions options) {
  if (thread_.joinable() || (primary.empty() && secondary.empty())) return;
  SetBaseAddress(primary);
  options.stop = &stop_;
  options.connectTimeoutMs = std::min(options.connectTimeoutMs, 5'000L);
  options.totalTimeoutMs = std::min(options.totalTimeoutMs, 10'000L);
  thread_ = std::thread([this, primary, secondary, options] {
    const std::string chosen = ProbeBaseAddress(primary, secondary, WithSlash(primary), options);
    if (!stop_) SetBaseAddress(chosen);
  });
}

// The static mutex serialises appends from several threads. Only the error's first line is kept,
// so a multi-line message stays on one log line.
void LogTransfer(const std::string& url, const TFetchAnswer& answer, const char* method) {
  if (base::ProgramHome().empty()) return;
  static std::mutex mutex;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char stamp[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string(stamp) + " | " + method + " | " + LoggableUrl(url) + " | " + std::to_string(answer.status);
  if (answer.ok) {
    line += " | " + std::to_string(answer.body.size()) + " bytes";
  } else {
    std::string reason = answer.error.substr(0, answer.error.find('\r'));
    line += " | " + reason;
  }
  std::lock_guard lock(mutex);
  std::ofstream(base::Path(answer.ok ? "info.log" : "error.log"), std::ios::app | std::ios::binary) << line << "\n";
}

// An address libcurl cannot parse is cut at the query or fragment and before any "@":
// "u:p@host/p?q" logs as "host/p".
std::string LoggableUrl(const std::string& url) {
  UrlParts parts;
  if (!SplitUrl(url, parts)) {
    // Not a URL: up to the query, without anything before an "@".
    std::string text = url.substr(0, url.find_first_of("?#"));
    if (const size_t at = text.find('@'); at != std::string::npos) text = text.substr(at + 1);
    return text;
  }
  return parts.scheme + "://" + parts.host + parts.path;
}

}  // namespace pd::net
