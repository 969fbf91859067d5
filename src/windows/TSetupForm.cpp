/*
 * Shows the stored savegame directory and release, and writes both back when the window closes.
 * There is no Ok or Cancel: closing is the save, so a changed selection cannot be dropped by
 * leaving. Reading and writing both run inside runGuarded.
 */
#include "windows/TSetupForm.h"

#include "platform/ErrorBoundary.h"
#include "platform/SettingsControls.h"
#include "platform/SettingsLocation.h"
#include "savegame/Settings.h"

#include <stdexcept>

using fb::platform::named;

TSetupForm* SetupForm = nullptr;

TSetupForm::TSetupForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA Setup"));
  setClientSize(463, 245);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);

  rg_CMVersion = fb::platform::newVersionGroup(this);
  rg_CMVersion->setGeometry(12, 12, 136, 112);

  cb_Backup = named(new QCheckBox(QStringLiteral("Backup allways"), this), "cb_Backup");
  cb_Backup->setGeometry(14, 136, 136, 22);

  Label1 = named(new QLabel(QStringLiteral("Savegame directory"), this), "Label1");
  Label1->setGeometry(160, 8, 140, 18);
  DirectoryListBox1 = named(new fb::platform::DirectoryList(this), "DirectoryListBox1");
  DirectoryListBox1->setGeometry(160, 28, 140, 176);
  DriveComboBox1 = named(new fb::platform::DriveList(this), "DriveComboBox1");
  DriveComboBox1->setGeometry(160, 210, 140, 26);
  DriveComboBox1->setDirectoryList(DirectoryListBox1);

  Label2 = named(new QLabel(QStringLiteral("Backup directory"), this), "Label2");
  Label2->setGeometry(312, 8, 140, 18);
  dlb_Backup = named(new fb::platform::DirectoryList(this), "dlb_Backup");
  dlb_Backup->setGeometry(312, 28, 140, 176);
  dcb_Backup = named(new fb::platform::DriveList(this), "dcb_Backup");
  dcb_Backup->setGeometry(312, 210, 140, 26);
  dcb_Backup->setDirectoryList(dlb_Backup);
}

void TSetupForm::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  fb::platform::runGuarded([this] { FormShow(); });
}

// FormClose reports a failed write by throwing, and an exception must not escape a Qt event
// handler, hence the guard. FormClose is not given the event, so a failed write does not cancel
// the close.
void TSetupForm::closeEvent(QCloseEvent* event) {
  Form::closeEvent(event);
  fb::platform::runGuarded([this] { FormClose(); });
}

void TSetupForm::FormShow() {
  fb::platform::showStoredSettings(fb::readSavegameSettings(fb::platform::settingsFiles()), *DirectoryListBox1,
                                   *rg_CMVersion);
}

// Stores the directory first and the release second, each as its own write whose result is checked
// before going on. The settings directory is ensured before either write, as both files' place
// depends on it.
void TSetupForm::FormClose() {
  const fb::SettingsFiles files = fb::platform::settingsFiles();
  fb::platform::ensureSettingsDirectory();
  // A failed write ends here: when "Version" fails, "Path" is already written.
  const std::string directory = DirectoryListBox1->directory().toStdString();
  if (const auto path = fb::writeSettingsPath(files, directory); !path.ok()) {
    throw std::runtime_error(fb::settingsWriteMessage(path, directory));
  }
  // With no release selected, itemIndex() is -1: the directory has been stored by now and the
  // stored release stays as it was, instead of being overwritten with an empty text.
  if (rg_CMVersion->itemIndex() < 0) return;
  const std::string version = rg_CMVersion->selectedText().toStdString();
  if (const auto written = fb::writeSettingsVersion(files, version); !written.ok()) {
    throw std::runtime_error(fb::settingsWriteMessage(written, version));
  }
}
