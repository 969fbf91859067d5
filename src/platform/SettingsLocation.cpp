/*
 * Picks the settings file's place in a fixed order: the override, then the Windows folder, then
 * the user's configuration directory. The choice is made anew on each call, so a changed override
 * takes effect at once.
 */
#include "platform/SettingsLocation.h"

#include "runtime/Os.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace fb::platform {

namespace {
SettingsFiles overridden;
}

SettingsFiles settingsFiles() {
  if (!overridden.file.empty()) return overridden;
  if (const auto windows = rt::os::windowsFolderFile(settingsFileName)) {
    return SettingsFiles(windows->file, windows->virtualStore);
  }
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return SettingsFiles(
      QDir::toNativeSeparators(dir + QStringLiteral("/") + QString::fromUtf8(settingsFileName)).toStdString());
}

void setSettingsFiles(const SettingsFiles& files) { overridden = files; }

// An overridden place gets its directory on Windows too, since it may lie outside the Windows
// folder.
void ensureSettingsDirectory() {
  // The Windows folder is there; the VirtualStore copy's folders are made
  // when it is.
  if (rt::os::windowsFolderFile(settingsFileName) && overridden.file.empty()) return;
  QDir().mkpath(QFileInfo(QString::fromStdString(settingsFiles().file)).absolutePath());
}

}  // namespace fb::platform
