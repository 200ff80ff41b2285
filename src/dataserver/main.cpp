// pooldesk-dataserver: a data feed for PoolDesk. Makes a signing key,
// publishes (signs) a data folder, and serves it over HTTP.
#include <httplib.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "base/TextCodec.h"
#include "net/unt_FeedTrust.h"

namespace fs = std::filesystem;

namespace {

bool ReadAll(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

int Fail(const std::string& message) {
  std::cerr << "pooldesk-dataserver: " << message << '\n';
  return 2;
}

int KeyGen(const std::string& keyFile) {
  std::string publicHex, secretHex;
  pd::net::MakeFeedKeyPair(publicHex, secretHex);
  std::string message;
  if (!pd::base::WriteFileAtomic(keyFile, secretHex + "\n", message)) return Fail(message);
  ::chmod(keyFile.c_str(), 0600);
  std::cout << publicHex << '\n';
  return 0;
}

bool Sign(const fs::path& file, const std::string& secretHex, std::string& message) {
  std::string bytes, signature;
  if (!ReadAll(file, bytes) || !pd::net::SignForFeed(bytes, secretHex, signature)) {
    message = "cannot sign " + file.string();
    return false;
  }
  return pd::base::WriteFileAtomic(file.string() + ".sig", signature + "\n", message);
}

// Signs the folder: "manifest.json" (with ".sig") lists the files that may
// land in a program home (Data/PL, Data/MT, Matrix); "down/zc/Matrix.zip"
// gets its own signature.
int Publish(const fs::path& root, const std::string& keyFile) {
  std::string secretHex;
  if (!ReadAll(keyFile, secretHex)) return Fail("cannot read the key file " + keyFile);
  while (!secretHex.empty() && (secretHex.back() == '\n' || secretHex.back() == '\r')) secretHex.pop_back();
  nlohmann::json files = nlohmann::json::array();
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (!pd::net::SafeFeedName(name)) continue;
    std::string bytes;
    if (!ReadAll(entry.path(), bytes)) return Fail("cannot read " + entry.path().string());
    files.push_back({{"name", name}, {"size", bytes.size()}, {"sha256", pd::net::Sha256Hex(bytes)}});
  }
  std::string message;
  const std::string manifest = nlohmann::json{{"files", files}}.dump(1);
  if (!pd::base::WriteFileAtomic((root / "manifest.json").string(), manifest, message) ||
      !Sign(root / "manifest.json", secretHex, message))
    return Fail(message);
  if (fs::is_regular_file(root / "down/zc/Matrix.zip") && !Sign(root / "down/zc/Matrix.zip", secretHex, message))
    return Fail(message);
  std::cout << "published " << files.size() << " files" << '\n';
  return 0;
}

// The file under root that a request path names, or empty: no "..", no
// absolute path, nothing outside root after links are followed.
fs::path FileFor(const fs::path& root, const std::string& path) {
  if (path.empty() || path.front() != '/' || path.find("..") != std::string::npos || path.find('\\') != std::string::npos)
    return {};
  std::error_code error;
  const fs::path file = fs::weakly_canonical(root / path.substr(1), error);
  if (error) return {};
  const std::string inside = root.string() + "/";
  if (file.string().rfind(inside, 0) != 0 || !fs::is_regular_file(file, error)) return {};
  return file;
}

int Serve(const fs::path& rootOption, const std::string& bind, int port) {
  std::error_code error;
  const fs::path root = fs::canonical(rootOption, error);
  if (error || !fs::is_directory(root)) return Fail("no data folder at " + rootOption.string());
  httplib::Server server;
  server.Get("/status", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
  server.Get(R"(/.*)", [root](const httplib::Request& request, httplib::Response& r) {
    const fs::path file = FileFor(root, request.path);
    std::string bytes;
    if (file.empty() || !ReadAll(file, bytes)) {
      r.status = file.empty() && request.path.find("..") != std::string::npos ? 400 : 404;
      r.set_content("not found", "text/plain");
      return;
    }
    r.set_content(bytes, "application/octet-stream");
  });
  const int bound = port == 0 ? server.bind_to_any_port(bind) : (server.bind_to_port(bind, port) ? port : -1);
  if (bound <= 0) return Fail("cannot listen on " + bind + ":" + std::to_string(port));
  std::cout << "listening on " << bind << ":" << bound << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"pooldesk-dataserver: a signed data feed for PoolDesk"};
  app.require_subcommand(1);

  std::string keyFile;
  auto* keygen = app.add_subcommand("keygen", "make a signing key pair: the secret key into KEYFILE (mode 0600), "
                                              "the public key (for FeedPublicKey) on stdout");
  keygen->add_option("--out", keyFile, "file for the secret key")->required();

  std::string root;
  auto* publish = app.add_subcommand("publish", "sign a data folder: manifest.json and down/zc/Matrix.zip");
  publish->add_option("--root", root, "the data folder")->required();
  publish->add_option("--key", keyFile, "the secret key file")->required();

  std::string bind = "127.0.0.1";
  int port = 8080;
  auto* serve = app.add_subcommand("serve", "serve a data folder over HTTP (put a TLS proxy in front of it "
                                            "for hosts other than this machine)");
  serve->add_option("--root", root, "the data folder")->required();
  serve->add_option("--port", port, "port (0: any free port, printed)");
  serve->add_option("--bind", bind, "address to listen on");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (*keygen) return KeyGen(keyFile);
  if (*publish) return Publish(root, keyFile);
  return Serve(root, bind, port);
}
