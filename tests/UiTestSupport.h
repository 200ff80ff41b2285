#pragma once

// What the window tests share: Chinese literals as QString and finding a
// named control (a missing one ends the test program with its name).

#include <QObject>
#include <QString>

namespace pd::test {

inline QString U(const char* text) { return QString::fromUtf8(text); }

template <typename T>
T* Child(QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no control %s", name);
  return child;
}

}  // namespace pd::test
