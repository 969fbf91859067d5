#pragma once
/// @file
/// The controls the Open and Setup dialogs share for the stored savegame
/// settings: the "CM2 version" radio group and showing the stored defaults.

#include "platform/Controls.h"
#include "platform/DirectoryList.h"
#include "savegame/Settings.h"

namespace fb::platform {

/// The "CM2 version" radio group (objectName "rg_CMVersion"): items "v1.56",
/// "v2.00", "Italian", with "v2.00" selected.
RadioGroup* newVersionGroup(QWidget* parent);

/// Shows the stored defaults: moves @p directories to the stored directory
/// (when it cannot be reached, the list stays where it was) and selects the
/// release whose text matches exactly (any other text keeps the selection).
void showStoredSettings(const SavegameSettings& settings, DirectoryList& directories, RadioGroup& versions);

}  // namespace fb::platform
