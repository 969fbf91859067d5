/*
 * Builds the version radio group from the savegame releases and shows stored settings in it and in
 * the directory list. Releases are matched by their text, not by index.
 */
#include "platform/SettingsControls.h"

#include "savegame/Release.h"

namespace fb::platform {

RadioGroup* newVersionGroup(QWidget* parent) {
  QStringList items;
  for (const Release release : {Release::v156, Release::v200, Release::Italian}) {
    const std::string_view text = releaseText(release);
    // The length goes along because a string_view need not end in a null character.
    items << QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  }
  auto* group = new RadioGroup(QStringLiteral("CM2 version"), items, parent);
  group->setObjectName(QStringLiteral("rg_CMVersion"));
  group->selectText(QString::fromLatin1(defaultVersion));
  return group;
}

void showStoredSettings(const SavegameSettings& settings, DirectoryList& directories, RadioGroup& versions) {
  directories.setDirectory(QString::fromStdString(settings.path));
  versions.selectText(QString::fromStdString(settings.version));
}

}  // namespace fb::platform
