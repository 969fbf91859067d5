#include "platform/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace fb::platform {

namespace {
std::string overridden;
}

std::string settingsFilePath() {
  if (!overridden.empty()) return overridden;
#ifdef Q_OS_WIN
  // Where the game's own system keeps it; a Windows without c:\windows keeps
  // it in the user's configuration directory, as the other systems do.
  if (QFileInfo(QStringLiteral("c:/windows")).isDir()) return "c:\\windows\\cm2.ini";
#endif
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir::toNativeSeparators(dir + QStringLiteral("/cm2.ini")).toStdString();
}

void setSettingsFilePath(const std::string& path) { overridden = path; }

void ensureSettingsDirectory() {
  QDir().mkpath(QFileInfo(QString::fromStdString(settingsFilePath())).absolutePath());
}

}  // namespace fb::platform
