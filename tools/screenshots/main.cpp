// fieldbook-screenshots: shows the main window and the dialogs one by one and
// saves each as a PNG, for the README and for looking at what a user sees.
//
//   fieldbook-screenshots OUTDIR [SAVEGAME_DIR]
//
// Run it under a display (xvfb-run -a). With SAVEGAME_DIR, the Open and Setup
// dialogs start there, and the tool then opens slot 1 of it (release v2.00),
// which builds that slot's index files, and pictures every editor and utility
// window with a record loaded. Only the editors' Load runs: nothing is saved,
// swapped or added.

#include "savegame/SavegameContext.h"
#include "app/ApplicationForms.h"
#include "windows/TMainForm.h"
#include "windows/TSetupForm.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Messages.h"
#include "platform/SettingsLocation.h"
#include "runtime/ProfileFile.h"
#include "windows/TMeditForm.h"
#include "windows/TTeamEditForm.h"
#include "windows/TplayerEditForm.h"
#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "windows/TOpenForm.h"
#include "windows/TGaugeForm.h"
#include "windows/THistoryForm.h"
#include "windows/TPSwapForm.h"
#include "windows/TUtilsForm.h"
#include "windows/TPaddForm.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

bool save(QWidget* window, const QString& file) {
  QTest::qWait(150);
  const QPixmap picture = window->grab();
  if (!picture.save(file)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("%s\n", qPrintable(file));
  return true;
}

/// The window created at start-up under @p objectName.
template <class T>
T* applicationForm(const char* objectName) {
  for (QWidget* form : applicationForms()) {
    if (form->objectName() == QLatin1String(objectName)) return qobject_cast<T*>(form);
  }
  qFatal("no window %s", objectName);
}

template <class T>
T* control(QWidget* window, const char* name) {
  auto* widget = window->findChild<T*>(QLatin1String(name));
  if (!widget) qFatal("no control %s", name);
  return widget;
}

/// Selects @p row of the name list box @p list and presses @p load.
void loadRow(QWidget* window, const char* list, int row, const char* load) {
  control<fb::platform::NameListBox>(window, list)->selectRow(row);
  control<QPushButton>(window, load)->click();
}

/// One picture per page of the tab widget @p tabs, named PREFIX-N-PAGE.png.
bool savePages(QWidget* window, const char* tabs, const QString& prefix) {
  auto* pages = control<QTabWidget>(window, tabs);
  bool ok = true;
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QString title = pages->tabText(page).remove(QLatin1Char('&')).toLower();
    title.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    ok &= save(window, QStringLiteral("%1-%2-%3.png").arg(prefix).arg(page + 1).arg(title));
  }
  return ok;
}

/// Opens slot 1 as the Open dialog's OK does, then pictures the editors, the
/// swap and add windows, the utilities' progress window and the History window.
bool saveEditorWindows(const QString& out) {
  bool ok = true;
  OpenForm->show();
  control<fb::platform::SpinEdit>(OpenForm, "se_SaveNr")->setValue(1);
  OpenForm->Button1Click();
  if (!fb::savegameContext().indexesBuilt) {
    std::fprintf(stderr, "slot 1 could not be opened\n");
    return false;
  }

  auto* players = applicationForm<TplayerEditForm>("playerEditForm");
  players->show();
  loadRow(players, "lbx_players", 7, "btn_load");
  ok &= savePages(players, "TabbedNotebook1", out + QStringLiteral("/player-editor"));
  players->hide();

  auto* teams = applicationForm<TTeamEditForm>("TeamEditForm");
  teams->show();
  control<fb::platform::NameComboBox>(teams, "ComboBox1")->choose(3);
  ok &= savePages(teams, "tnb_team", out + QStringLiteral("/team-editor"));
  teams->hide();

  auto* managers = applicationForm<TMeditForm>("MeditForm");
  managers->show();
  loadRow(managers, "lbx_manager", 5, "btn_load");
  ok &= save(managers, out + QStringLiteral("/manager-editor.png"));
  managers->hide();

  auto* swap = applicationForm<TPSwapForm>("PSwapForm");
  swap->show();
  control<fb::platform::NameComboBox>(swap, "ComboBox1")->choose(2);
  control<fb::platform::NameComboBox>(swap, "ComboBox2")->choose(9);
  control<QListWidget>(swap, "ListBox1")->setCurrentRow(1);
  control<QListWidget>(swap, "ListBox2")->setCurrentRow(4);
  ok &= save(swap, out + QStringLiteral("/player-swap.png"));
  swap->hide();

  auto* add = applicationForm<TPaddForm>("PaddForm");
  add->show();
  control<QLineEdit>(add, "eb_fname")->setText(QString::fromUtf8("Ren\u00e9"));
  control<QLineEdit>(add, "eb_lname")->setText(QStringLiteral("Dupont"));
  ok &= save(add, out + QStringLiteral("/player-add.png"));
  add->hide();

  control<QLabel>(UtilsForm, "lbl_title")->setText(QStringLiteral("Fix caps bug"));
  control<fb::platform::Gauge>(UtilsForm, "gauge1")->setProgress(100);
  UtilsForm->showAndPaint();
  ok &= save(UtilsForm, out + QStringLiteral("/utilities-progress.png"));
  UtilsForm->hide();

  // The slot's history as it stands: the pictures themselves change nothing.
  HistoryForm->show();
  ok &= save(HistoryForm, out + QStringLiteral("/history-window.png"));
  HistoryForm->hide();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  fb::platform::Application app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: fieldbook-screenshots OUTDIR [SAVEGAME_DIR]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);

  QTemporaryDir settingsDir;
  const std::string settingsFile = (settingsDir.path() + QStringLiteral("/cm2.ini")).toStdString();
  fb::platform::setSettingsFilePath(settingsFile);
  if (argc > 2) fb::rt::writeProfileString(settingsFile, "UBRA", "Path", argv[2]);

  fb::platform::setApplicationTitle(QString::fromUtf8(applicationTitleText));
  fb::platform::RecordingMessageService quiet;
  fb::platform::ScopedMessageService useQuiet(quiet);
  createForms();

  bool ok = true;
  MainForm->show();
  ok &= save(MainForm, out + QStringLiteral("/main-window.png"));

  SetupForm->show();
  ok &= save(SetupForm, out + QStringLiteral("/setup-dialog.png"));
  SetupForm->hide();  // hide(), not close(): nothing is stored

  OpenForm->show();
  ok &= save(OpenForm, out + QStringLiteral("/open-dialog.png"));
  OpenForm->hide();

  control<fb::platform::Gauge>(GaugeForm, "GG_player")->setProgress(100);
  control<fb::platform::Gauge>(GaugeForm, "GG_manager")->setProgress(62);
  control<fb::platform::Gauge>(GaugeForm, "GG_team")->setProgress(0);
  GaugeForm->showAndPaint();
  ok &= save(GaugeForm, out + QStringLiteral("/load-progression.png"));
  GaugeForm->hide();

  if (argc > 2) ok &= saveEditorWindows(out);

  destroyForms();
  return ok ? 0 : 1;
}
