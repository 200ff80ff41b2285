#pragma once

// A function plug-in: a shared library with a window of its own, loaded by
// file name while the window is open. It exports "SetADOConnStr" (the
// database connection text) and "ShowMain" (shows its window over the host's).

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QLibrary;
class QWidget;

class TDllFuncBase {
 public:
  // Loads the library at `fileName` (a full path) and binds its two entry points.
  explicit TDllFuncBase(const QString& fileName);
  ~TDllFuncBase();
  TDllFuncBase(const TDllFuncBase&) = delete;
  TDllFuncBase& operator=(const TDllFuncBase&) = delete;

  bool Loaded() const { return loaded_; }
  // 0 without calling when the entry is missing.
  int PassConnStr(const std::string& connectionText);
  int RunMain(QWidget* owner);

 private:
  bool LoadEntries();

  QString fileName_;
  std::unique_ptr<QLibrary> library_;
  bool loaded_ = false;
  int (*setConnection_)(const char*) = nullptr;
  int (*showMain_)(std::intptr_t) = nullptr;
};

// The full path of a function plug-in beside the program: "libFixture.so".
QString FunctionPluginPath(const QString& name);
