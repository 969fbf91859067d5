/*
 * Turns a directory, a slot number and a release into the shared savegame context, then has the
 * name indexes built from it. Showing the window fills the directory and release controls from the
 * stored settings. Ok works in a fixed order: put back an interrupted change, check the release
 * against the files, fill the context, build the indexes. A stop in the first two steps leaves the
 * context on the savegame it had before. The window closes itself only after a successful build or
 * on Cancel.
 */
#include "windows/TOpenForm.h"

#include "savegame/SavegameContext.h"
#include "platform/ErrorBoundary.h"
#include "platform/SettingsControls.h"
#include "platform/SettingsLocation.h"
#include "savegame/FileSet.h"
#include "platform/Messages.h"
#include "savegame/OpenSavegame.h"
#include "savegame/ReleaseDetect.h"
#include "platform/WriteGuard.h"
#include "savegame/WriteSession.h"
#include "windows/TGaugeForm.h"

#include <optional>

using fb::platform::named;

TOpenForm* OpenForm = nullptr;

TOpenForm::TOpenForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA Open savgame"));
  setClientSize(470, 271);
  // setWindowFlags replaces the whole set, and CustomizeWindowHint switches off the default title
  // bar hints, so only the title and the close button remain.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  Label7 = named(new QLabel(QStringLiteral("Open SaveGame"), this), "Label7");
  Label7->setFont(fb::platform::titleFont(27));
  Label7->setAlignment(Qt::AlignCenter);
  Label7->setGeometry(0, 6, 470, 36);

  Label1 = named(new QLabel(QStringLiteral("SaveGame directory"), this), "Label1");
  Label1->setGeometry(16, 48, 250, 18);
  dlb_Cm2 = named(new fb::platform::DirectoryList(this), "dlb_Cm2");
  dlb_Cm2->setGeometry(16, 68, 250, 156);
  DriveComboBox1 = named(new fb::platform::DriveList(this), "DriveComboBox1");
  DriveComboBox1->setGeometry(16, 232, 250, 26);
  DriveComboBox1->setDirectoryList(dlb_Cm2);

  Label2 = named(new QLabel(QStringLiteral("SaveGame number"), this), "Label2");
  Label2->setGeometry(290, 48, 160, 18);
  se_SaveNr = named(new fb::platform::SpinEdit(this), "se_SaveNr");
  se_SaveNr->setRange(1, 9);
  se_SaveNr->setValue(1);
  se_SaveNr->setGeometry(290, 68, 80, 26);

  rg_CMVersion = fb::platform::newVersionGroup(this);
  rg_CMVersion->setGeometry(290, 104, 164, 112);

  Button1 = named(new QPushButton(QStringLiteral("Ok"), this), "Button1");
  Button1->setGeometry(290, 232, 76, 28);
  Button1->setDefault(true);
  Button2 = named(new QPushButton(QStringLiteral("Cancel"), this), "Button2");
  Button2->setGeometry(378, 232, 76, 28);
  // An auto-default button in a dialog becomes the default while it has the focus; without this,
  // Enter on Cancel would no longer mean Ok.
  Button2->setAutoDefault(false);

  // Each call places its second control right after its first, so the pairs have to run in chain
  // order: number, release, Ok, Cancel, directories, drives.
  setTabOrder(se_SaveNr, rg_CMVersion);
  setTabOrder(rg_CMVersion, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, dlb_Cm2);
  setTabOrder(dlb_Cm2, DriveComboBox1);

  fb::platform::connectClick(Button1, this, &TOpenForm::Button1Click);
  fb::platform::connectClick(Button2, this, &TOpenForm::Button2Click);
}

void TOpenForm::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  se_SaveNr->setFocus();
  se_SaveNr->selectAll();
  fb::platform::runGuarded([this] { FormShow(); });
}

void TOpenForm::FormShow() {
  // The slot number is not among the controls passed, so it keeps its value from the last showing.
  fb::platform::showStoredSettings(fb::readSavegameSettings(fb::platform::settingsFiles()), *dlb_Cm2, *rg_CMVersion);
}

void TOpenForm::Button1Click() {
  fb::SavegameContext& context = fb::savegameContext();
  const int slot = se_SaveNr->value();  // text that is no number reads as 1
  const fb::SavegameFiles files = fb::savegameFiles(dlb_Cm2->directory().toStdString(), slot);

  // A change that a crash left half done is put back before anything reads the files.
  std::optional<std::string> recovered;
  if (!fb::platform::showingRefusal([&] { recovered = fb::recoverInterruptedChange(files); })) return;
  if (recovered) fb::platform::showMessage(QString::fromStdString(*recovered));

  // A release the files contradict would place every team and manager field
  // wrongly; when the files tell another one, say so and change nothing.
  // The check's walk of the team file also builds the team index, written by
  // the open below instead of a second walk.
  fb::ReleaseCheck check;
  if (rg_CMVersion->itemIndex() >= 0) {
    const auto chosen = fb::releaseFromText(rg_CMVersion->selectedText().toStdString());
    check = fb::checkReleases(files.teamDataPath, files.managerDataPath);
    // Only a single candidate counts as detected. With none, or with two that both fit, detected
    // stays empty and the user's choice stands.
    const auto detected = check.releases.size() == 1 ? std::optional(check.releases.front()) : std::nullopt;
    if (chosen && detected && *chosen != *detected) {
      const QString found = QString::fromUtf8(fb::releaseText(*detected).data());
      fb::platform::showMessage(QStringLiteral("These savegame files were written by CM2 ") + found +
                                QStringLiteral(", not ") + rg_CMVersion->selectedText() + QStringLiteral(". Choose ") +
                                found + QStringLiteral(" and press Ok again."));
      return;
    }
  }

  context.savegameOpened = true;
  // Counts every open, even of the same slot again; TPSwapForm compares it with its own copy to
  // drop squads read from an earlier savegame.
  ++context.openCount;
  context.setFiles(files);
  // With no release selected the context keeps the version it had. This has to come before
  // release() is asked below.
  if (rg_CMVersion->itemIndex() >= 0) context.version = rg_CMVersion->selectedText().toStdString();

  if (buildIndexes(check.teamIndexOf(context.release()))) close();
}

bool TOpenForm::buildIndexes(const fb::CheckedTeamIndex* checkedTeams) {
  fb::SavegameContext& context = fb::savegameContext();
  // Until all three builds succeed, commands that read an index refuse to run.
  context.indexesBuilt = false;
  GaugeForm->startBuild();
  const bool built = fb::platform::showingRefusal([&] {
    fb::buildSavegameIndexes(
        context, context.release(),
        [](fb::IndexKind kind) -> fb::Progress& {
          // The explicit reference return type hands the builder the gauge's own progress object;
          // a deduced type would return by value.
          return kind == fb::IndexKind::Player    ? GaugeForm->playerProgress()
                 : kind == fb::IndexKind::Manager ? GaugeForm->managerProgress()
                                                  : GaugeForm->teamProgress();
        },
        checkedTeams);
  });
  // indexesBuilt is still false here, while savegameOpened and the new paths stay set.
  if (!built) return false;
  context.indexesBuilt = true;
  GaugeForm->hide();
  return true;
}

void TOpenForm::Button2Click() { close(); }
