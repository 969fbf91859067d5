#pragma once
// Small helpers of the window tests: a control found by its name, and a
// screenshot saved when FIELDBOOK_SCREENSHOT_DIR names a directory.

#include <QByteArray>
#include <QTest>
#include <QWidget>

namespace fb::test {

/// The child of @p window named @p name; a missing control ends the test program.
template <class T = QWidget>
T* control(const QWidget* window, const char* name) {
  T* found = window->findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("no control %s", name);
  return found;
}

/// Saves @p window as FIELDBOOK_SCREENSHOT_DIR/@p file. Returns false only
/// when the picture could not be written (true when no directory is set).
inline bool saveScreenshot(QWidget* window, const char* file) {
  const QByteArray dir = qgetenv("FIELDBOOK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return true;
  QTest::qWait(100);
  return window->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromLatin1(file));
}

}  // namespace fb::test
