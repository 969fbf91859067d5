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
  return "c:\\windows\\cm2.ini";
#else
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir::toNativeSeparators(dir + QStringLiteral("/cm2.ini")).toStdString();
#endif
}

void setSettingsFilePath(const std::string& path) { overridden = path; }

void ensureSettingsDirectory() {
  QDir().mkpath(QFileInfo(QString::fromStdString(settingsFilePath())).absolutePath());
}

}  // namespace fb::platform
