/*
 * Sets a private settings path before the forms are created and undoes both in reverse order; a
 * reset keeps the same forms alive.
 */
#include "gui/support/AppFixture.h"

#include "savegame/SavegameContext.h"
#include "app/ApplicationForms.h"
#include "windows/TMainForm.h"
#include "platform/SettingsLocation.h"

#include <filesystem>

namespace fb::test {

AppFixture::AppFixture() {
  settingsFile = (dir.path() / "config" / "cm2.ini").string();
  platform::setSettingsFilePath(settingsFile);
  createForms();
}

AppFixture::~AppFixture() {
  destroyForms();
  platform::setSettingsFilePath({});
}

QAction* menuItem(const char* name) { return control<QAction>(MainForm, name); }

void AppFixture::reset() {
  recorder.clear();
  savegameContext() = SavegameContext{};
  // A missing file is no error: remove() then just returns false, so resetting twice in a row
  // works.
  std::filesystem::remove(settingsFile);
}

}  // namespace fb::test
