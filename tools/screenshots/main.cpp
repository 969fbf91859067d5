// fieldbook-screenshots: shows the main window and the dialogs one by one and
// saves each as a PNG, for the README and for looking at what a user sees.
//
//   fieldbook-screenshots OUTDIR [SAVEGAME_DIR]
//
// Run it under a display (xvfb-run -a). With SAVEGAME_DIR, the Open and Setup
// dialogs start there.

#include "app/SavegameContext.h"
#include "app/Ubra_u1.h"
#include "app/Ubra_u2.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/SettingsLocation.h"
#include "runtime/ProfileFile.h"
#include "savegame/Ubra_u4.h"
#include "savegame/Ubra_u6.h"

#include <QDir>
#include <QPixmap>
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

  GaugeForm->GG_player->setProgress(100);
  GaugeForm->GG_manager->setProgress(62);
  GaugeForm->GG_team->setProgress(0);
  GaugeForm->showAndPaint();
  ok &= save(GaugeForm, out + QStringLiteral("/load-progression.png"));
  GaugeForm->hide();

  destroyForms();
  return ok ? 0 : 1;
}
