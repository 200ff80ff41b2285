// A data service played on this machine: fixed answers on an ephemeral port
// of 127.0.0.1, for the tests of what the program fetches.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace pd::test {

class LocalService {
 public:
  // Answers GET `path` with `body` (add every answer before Start).
  void Add(const std::string& path, std::string body) { answers_[path] = std::move(body); }
  // Answers GET `path` with what `body` makes of the service's Base().
  void AddMade(const std::string& path, std::function<std::string(const std::string&)> body) {
    made_[path] = std::move(body);
  }
  void Start() {
    for (const auto& [path, make] : made_)
      server_.Get(path, [this, &make = make](const httplib::Request&, httplib::Response& r) {
        r.set_content(make(Base()), "application/octet-stream");
      });
    for (const auto& [path, body] : answers_)
      server_.Get(path, [&body = body](const httplib::Request&, httplib::Response& r) {
        r.set_content(body, "application/octet-stream");
      });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalService() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  // "http://127.0.0.1:<port>/"
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::map<std::string, std::string> answers_;
  std::map<std::string, std::function<std::string(const std::string&)>> made_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace pd::test
