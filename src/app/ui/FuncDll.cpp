#include "app/ui/FuncDll.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>

#include "base/ui/Messenger.h"

TDllFuncBase::TDllFuncBase(const QString& fileName) : fileName_(fileName), library_(std::make_unique<QLibrary>()) {
  LoadEntries();
}

TDllFuncBase::~TDllFuncBase() {
  setConnection_ = nullptr;
  showMain_ = nullptr;
  if (loaded_) library_->unload();
}

bool TDllFuncBase::LoadEntries() {
  library_->setFileName(fileName_);
  if (!library_->load()) {
    pd::ui::Messenger().Info(QString::fromUtf8("对不起，功能文件没有成功装入!\r\n") + fileName_);
    return false;
  }
  loaded_ = true;
  // A missing export leaves its entry empty.
  setConnection_ = reinterpret_cast<int (*)(const char*)>(library_->resolve("SetADOConnStr"));
  showMain_ = reinterpret_cast<int (*)(std::intptr_t)>(library_->resolve("ShowMain"));
  return true;
}

int TDllFuncBase::PassConnStr(const std::string& connectionText) {
  return setConnection_ != nullptr ? setConnection_(connectionText.c_str()) : 0;
}

int TDllFuncBase::RunMain(QWidget* owner) {
  return showMain_ != nullptr ? showMain_(reinterpret_cast<std::intptr_t>(owner)) : 0;
}

QString FunctionPluginPath(const QString& name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}
