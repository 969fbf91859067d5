// The real fieldbook program on a real X server, with and without a window
// manager, driven by real key presses: the keyboard comes back after every
// run, progress windows are painted while they wait, a wait for a busy slot
// says so and can be cancelled, the menu keys of a desktop work, and fixed
// windows stay fixed; and the walk of a new user through every window.
//
// Needs Xvfb, openbox, xdotool, xprop and xwininfo (scripts/ensure-deps.sh).
// Every program it starts gets scratch XDG folders of its own.

#include "Desktop.h"
#include "FieldbookVersion.h"

#include "sample/SampleSavegame.h"
#include "savegame/SlotLock.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

#ifndef FIELDBOOK_PROGRAM
#error "FIELDBOOK_PROGRAM must name the fieldbook program"
#endif

using namespace fb::desktop;

namespace {

const QString mainTitle = QStringLiteral("UBRA Main");
const QString aboutTitle = QStringLiteral("About UBRA");
const QString utilsTitle = QStringLiteral("UBRA Utils");
const QString gaugeTitle = QStringLiteral("Load progression");
const QString openTitle = QStringLiteral("UBRA Open savgame");
const QString applicationTitle = QStringLiteral("HOLLOW PINE's Fieldbook v" FIELDBOOK_VERSION);
const QString messageTitle = QStringLiteral("fieldbook");  // the executable's name

Desktop* desktop = nullptr;

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A savegame folder with a sample slot 1 and settings that point at it, and
/// the program started on it.
class Session {
public:
  /// @p players 0: a savegame folder without any file.
  explicit Session(std::uint32_t players = 2000) {
    fb::sample::SampleOptions options;
    options.players = players;
    options.teams = 700;
    options.managers = 300;
    QDir().mkpath(savegame());
    if (players > 0) fb::sample::writeSampleSavegame(savegame().toStdString(), options);
    QDir().mkpath(scratch_.filePath(QStringLiteral("config")));
    QFile settings(scratch_.filePath(QStringLiteral("config/cm2.ini")));
    if (!settings.open(QIODevice::WriteOnly)) throw std::runtime_error("no settings file");
    settings.write(QStringLiteral("[UBRA]\nPath=%1\nVersion=v2.00\n").arg(savegame()).toLocal8Bit());
  }
  ~Session() { quit(); }

  QString savegame() const { return scratch_.filePath(QStringLiteral("savegame")); }
  QString file(const char* name) const { return savegame() + QLatin1Char('/') + QString::fromLatin1(name); }

  /// Starts the program and waits until its main window is up.
  bool start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), desktop->display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), scratch_.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), scratch_.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch_.filePath(QStringLiteral("runtime")));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    QDir().mkpath(scratch_.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(scratch_.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    // FIELDBOOK_DESKTOP_PROGRAM runs the rows against another build of the program.
    const QString path = qEnvironmentVariable("FIELDBOOK_DESKTOP_PROGRAM", QStringLiteral(FIELDBOOK_PROGRAM));
    program_.start(path, {});
    if (!program_.waitForStarted(10000)) return false;
    if (!waitFor([] { return windowShown(mainTitle); })) return false;
    // With a window manager the new window gets the focus; wait for it.
    return !desktop->windowManagerRunning() || waitFor([] { return focusedTitle() == mainTitle; });
  }

  /// File > Open savegame, Ok: opens slot 1 and waits until the dialog is gone.
  bool open() {
    keys({QStringLiteral("alt+f"), QStringLiteral("o")});
    if (!waitFor([] { return windowShown(openTitle); })) return false;
    keys({QStringLiteral("Return")});
    return waitFor([] { return !windowShown(openTitle) && !windowShown(gaugeTitle); });
  }

  void quit() {
    if (program_.state() == QProcess::NotRunning) return;
    program_.terminate();
    if (!program_.waitForFinished(10000)) {
      program_.kill();
      program_.waitForFinished();
    }
  }

private:
  QTemporaryDir scratch_;
  QProcess program_;
};

/// Help > About opens the About box, which means the keyboard reaches the main window.
bool keyboardReachesMainWindow() {
  keys({QStringLiteral("alt+h"), QStringLiteral("a")});
  const bool opened = waitFor([] { return windowShown(aboutTitle); }, 10000);
  if (opened) {
    keys({QStringLiteral("Escape")});
    waitFor([] { return !windowShown(aboutTitle); });
  }
  return opened;
}

/// The share of the pixels of @p image that are light grey or white, as a
/// dialog's painted background and gauge are; an unpainted window shows black
/// or what lies beneath it (the navy main window).
double paintedShare(const QImage& image) {
  if (image.isNull()) return 0;
  int light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() > 200) ++light;
    }
  return static_cast<double>(light) / (image.width() * image.height());
}

/// Clicks at @p at inside the client area of the window titled @p title.
void clickIn(const QString& title, QPoint at) {
  const QRect client = windowGeometry(windowsTitled(title).first());
  xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(client.x() + at.x()),
           QString::number(client.y() + at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

/// How many bytes differ between two files of one length (-1: lengths differ).
int differingBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (qsizetype i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return differing;
}

QImage windowPicture(const QString& title) {
  const QStringList ids = windowsTitled(title);
  return ids.isEmpty() ? QImage() : screenshot(windowGeometry(ids.first()));
}

/// With FIELDBOOK_SCREENSHOT_DIR set, saves the whole screen there as @p name.
void saveScreen(const QString& name) {
  const QString dir = qEnvironmentVariable("FIELDBOOK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  screenshot(QRect(0, 0, 1280, 1024)).save(dir + QLatin1Char('/') + name);
}

}  // namespace

class RealDesktopTest : public QObject {
  Q_OBJECT

private slots:
  void init() { desktop->startWindowManager(); }

  // -------------------------------------------------------------------------
  // The keyboard comes back

  void keyboardAfterUtility_data() {
    QTest::addColumn<QStringList>("menuKeys");
    QTest::addColumn<QString>("changedFile");
    QTest::newRow("Players > Fix caps bug") << QStringList{"alt+p", "f"} << "pldata1.svg";
    QTest::newRow("Fun > StadiumFiller") << QStringList{"alt+h", "Left", "Return"} << "tmdata1.svg";
  }
  void keyboardAfterUtility() {
    QFETCH(QStringList, menuKeys);
    QFETCH(QString, changedFile);
    Session session;
    QVERIFY(session.start());
    QVERIFY(session.open());
    const QString changed = session.file(qPrintable(changedFile));
    const QByteArray before = readFile(changed);
    keys(menuKeys);
    QVERIFY(waitFor([&] { return readFile(changed) != before && !windowShown(utilsTitle); }));
    QCOMPARE(focusedTitle(), mainTitle);
    QVERIFY2(keyboardReachesMainWindow(), "Alt+H, A after the run opens nothing");
    QCOMPARE(focusedTitle(), mainTitle);
  }

  void keyboardAfterOpeningALargeSlot() {
    Session session(60000);
    QVERIFY(session.start());
    QVERIFY(session.open());
    QVERIFY(waitFor([] { return focusedTitle() == mainTitle; }));
    QVERIFY2(keyboardReachesMainWindow(), "Alt+H, A after the open opens nothing");
  }

  void keyboardAtStartWithoutWindowManager() {
    desktop->stopWindowManager();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    Session session;
    QVERIFY(session.start());
    QVERIFY2(keyboardReachesMainWindow(), "the keys go nowhere until the window is clicked");
    // Closing the About box hands the keyboard back too.
    QVERIFY2(keyboardReachesMainWindow(), "the keys go nowhere after the About box");
  }

  // -------------------------------------------------------------------------
  // Painting, and the wait for a busy slot

  void progressWindowPaintedWhileTheSlotIsBusy_data() {
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<QStringList>("menuKeys");
    QTest::addColumn<QString>("window");
    QTest::newRow("Fix caps bug, openbox") << true << QStringList{"alt+p", "f"} << utilsTitle;
    QTest::newRow("Open, openbox") << true << QStringList{"alt+f", "o", "Return"} << gaugeTitle;
    QTest::newRow("Open, no window manager") << false << QStringList{"alt+f", "o", "Return"} << gaugeTitle;
  }
  void progressWindowPaintedWhileTheSlotIsBusy() {
    QFETCH(bool, windowManager);
    QFETCH(QStringList, menuKeys);
    QFETCH(QString, window);
    if (!windowManager) desktop->stopWindowManager();
    Session session;
    QVERIFY(session.start());
    if (window != gaugeTitle) QVERIFY(session.open());
    std::optional<fb::SlotLock> busy;
    busy.emplace((session.savegame() + "/pldata1.svg").toStdString(), 1, std::chrono::milliseconds(0));
    const QByteArray before = readFile(session.file("pldata.idx")) + readFile(session.file("pldata1.svg"));
    if (window == gaugeTitle) {
      keys({menuKeys[0], menuKeys[1]});
      QVERIFY(waitFor([] { return windowShown(openTitle); }));
      keys({menuKeys[2]});
    } else {
      keys(menuKeys);
    }
    QVERIFY(waitFor([&] { return windowShown(window); }));
    // In front of the Open dialog it reports for, or nobody sees it.
    if (windowManager && window == gaugeTitle) {
      const QString stacking =
          run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
      const auto place = [&stacking](const QString& title) {
        const qulonglong id = windowsTitled(title).value(0).toULongLong();
        return stacking.indexOf(QStringLiteral("0x") + QString::number(id, 16));
      };
      QVERIFY2(place(window) > place(openTitle), qPrintable(stacking));
    }
    // The window is painted while the run waits: its background and gauge,
    // not black and not the main window shining through.
    QVERIFY2(waitFor([&] { return paintedShare(windowPicture(window)) > 0.5; }, 4000),
             qPrintable(window + QStringLiteral(" is not painted while it waits")));
    QVERIFY2(waitFor([] { return windowShown(applicationTitle); }, 4000), "nothing says the program waits");
    saveScreen(QStringLiteral("desktop-wait-%1.png")
                   .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-').remove(',')));
    // Cancel (it has the focus) gives up: nothing written, and the box says why.
    keys({QStringLiteral("Return")});
    QVERIFY(waitFor([] { return windowShown(messageTitle); }));
    keys({QStringLiteral("Return")});
    QVERIFY(waitFor([] { return !windowShown(messageTitle); }));
    busy.reset();
    QCOMPARE(readFile(session.file("pldata.idx")) + readFile(session.file("pldata1.svg")), before);
  }

  void waitEndsWhenTheSlotIsFree() {
    Session session;
    QVERIFY(session.start());
    QVERIFY(session.open());
    const QByteArray before = readFile(session.file("tmdata1.svg"));
    std::optional<fb::SlotLock> busy;
    busy.emplace((session.savegame() + "/pldata1.svg").toStdString(), 1, std::chrono::milliseconds(0));
    keys({QStringLiteral("alt+h"), QStringLiteral("Left"), QStringLiteral("Return")});
    QVERIFY(waitFor([] { return windowShown(applicationTitle); }));
    busy.reset();
    QVERIFY(waitFor([] { return !windowShown(applicationTitle) && !windowShown(utilsTitle); }));
    QVERIFY(readFile(session.file("tmdata1.svg")) != before);
    QVERIFY2(keyboardReachesMainWindow(), "Alt+H, A after the wait opens nothing");
  }

  // -------------------------------------------------------------------------
  // Keys of a desktop

  void menuKeys_data() {
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QString>("changedFile");
    // StadiumFiller is Fun's one item: Return runs it and changes the team file.
    QTest::newRow("Alt+F, F") << QStringList{"alt+f", "f", "Return"} << "tmdata1.svg";
    QTest::newRow("Alt+F, Alt+F") << QStringList{"alt+f", "alt+f", "Return"} << "tmdata1.svg";
    QTest::newRow("Alt+F, Right x4") << QStringList{"alt+f", "Right", "Right", "Right", "Right", "Return"}
                                     << "tmdata1.svg";
    // Back round to File: its first item opens the Open dialog.
    QTest::newRow("Alt+F, F, F") << QStringList{"alt+f", "f", "f", "Return"} << "";
  }
  void menuKeys() {
    QFETCH(QStringList, sequence);
    QFETCH(QString, changedFile);
    Session session;
    QVERIFY(session.start());
    QVERIFY(session.open());
    const QByteArray teams = readFile(session.file("tmdata1.svg"));
    keys(sequence);
    if (changedFile.isEmpty()) {
      QVERIFY(waitFor([] { return windowShown(openTitle); }));
      keys({QStringLiteral("Escape")});
      QVERIFY(waitFor([] { return !windowShown(openTitle); }));
      QCOMPARE(readFile(session.file("tmdata1.svg")), teams);
    } else {
      QVERIFY(waitFor([&] { return readFile(session.file(qPrintable(changedFile))) != teams; }));
    }
  }

  void enterPressesTheFocusedButton() {
    Session session;
    QVERIFY(session.start());
    keys({QStringLiteral("alt+h"), QStringLiteral("a")});
    QVERIFY(waitFor([] { return windowShown(aboutTitle); }));
    keys({QStringLiteral("Return")});
    QVERIFY2(waitFor([] { return !windowShown(aboutTitle); }, 5000), "Enter on OK leaves the About box open");
  }

  // -------------------------------------------------------------------------
  // Fixed windows

  void fixedWindowsStayFixed_data() {
    QTest::addColumn<QStringList>("openKeys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("state");
    const QStringList fullScreen{"_NET_WM_STATE_FULLSCREEN"};
    const QStringList maximised{"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
    QTest::newRow("main window, full screen") << QStringList{} << mainTitle << fullScreen;
    QTest::newRow("main window, maximised") << QStringList{} << mainTitle << maximised;
    QTest::newRow("About box, full screen") << QStringList{"alt+h", "a"} << aboutTitle << fullScreen;
    QTest::newRow("Open dialog, full screen") << QStringList{"alt+f", "o"} << openTitle << fullScreen;
    QTest::newRow("Setup dialog, maximised") << QStringList{"alt+f", "s"} << QStringLiteral("UBRA Setup") << maximised;
  }
  void fixedWindowsStayFixed() {
    QFETCH(QStringList, openKeys);
    QFETCH(QString, title);
    QFETCH(QStringList, state);
    Session session;
    QVERIFY(session.start());
    if (!openKeys.isEmpty()) keys(openKeys);
    QVERIFY(waitFor([&] { return windowShown(title); }));
    const QString id = windowsTitled(title).first();
    // openbox lists what it lets the user do with a window.
    QString actions;
    QVERIFY(waitFor([&] {
      actions = windowProperty(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
      return actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE"));
    }));
    QVERIFY2(!actions.contains(QStringLiteral("MAXIMIZE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), qPrintable(actions));
    // Full screen it offers all the same; the window goes back to its size.
    const QSize size = windowGeometry(id).size();
    requestWindowState(id, state);
    QVERIFY2(waitFor([&] {
               return windowGeometry(id).size() == size &&
                      !windowProperty(id, QStringLiteral("_NET_WM_STATE")).contains(state.first());
             }),
             qPrintable(QStringLiteral("%1 stays %2").arg(title, windowProperty(id, QStringLiteral("_NET_WM_STATE")))));
  }

  // -------------------------------------------------------------------------
  // Message boxes show their caption whole

  void messageBoxesShowTheirCaptionWhole_data() {
    QTest::addColumn<std::uint32_t>("players");
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain message") << 2000u << QStringList{"alt+p", "e"} << messageTitle;  // no savegame open
    QTest::newRow("error box") << 0u << QStringList{"alt+f", "o"} << applicationTitle;     // Ok: "File not found"
  }
  void messageBoxesShowTheirCaptionWhole() {
    QFETCH(std::uint32_t, players);
    QFETCH(QStringList, sequence);
    QFETCH(QString, caption);
    Session session(players);
    QVERIFY(session.start());
    keys(sequence);
    if (players == 0) {
      QVERIFY(waitFor([] { return windowShown(openTitle); }));
      keys({QStringLiteral("Return")});
    }
    QVERIFY(waitFor([&] { return windowShown(caption); }));
    QTest::qWait(300);  // only for the picture: the box is drawn by then
    saveScreen(QStringLiteral("desktop-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
    const QRect box = windowGeometry(windowsTitled(caption).first());
    QFont titleFont = QGuiApplication::font();
    titleFont.setBold(true);
    // openbox's title bar holds the icon and three buttons beside the caption.
    const int needed = QFontMetrics(titleFont).horizontalAdvance(caption) + 100;
    QVERIFY2(box.width() >= needed, qPrintable(QStringLiteral("%1 px wide, %2 needed").arg(box.width()).arg(needed)));
    // Enter presses OK: it has the focus, not "Show Details...".
    keys({QStringLiteral("Return")});
    QVERIFY2(waitFor([&] { return !windowShown(caption); }, 5000), "Enter leaves the box open");
  }

  // -------------------------------------------------------------------------
  // The walk of a new user: Setup, Open, each editor, the two utilities,
  // About; the keyboard is back on the main window after each.

  void newUsersWalk() {
    Session session;
    QVERIFY(session.start());
    const auto backOnMain = [] { return waitFor([] { return focusedTitle() == mainTitle; }); };

    keys({QStringLiteral("alt+f"), QStringLiteral("s")});
    QVERIFY(waitFor([] { return windowShown(QStringLiteral("UBRA Setup")); }));
    keys({QStringLiteral("Escape")});
    QVERIFY(backOnMain());
    QVERIFY(readFile(session.file("../config/cm2.ini")).contains("Path=" + session.savegame().toLocal8Bit()));

    QVERIFY(session.open());
    QVERIFY(backOnMain());
    const QByteArray players = readFile(session.file("pldata1.svg"));
    const QByteArray teams = readFile(session.file("tmdata1.svg"));
    const QByteArray managers = readFile(session.file("mgdata1.svg"));

    // Player editor: the first name, Load, condition 42, Save: one byte changes.
    const QString playerEditor = QStringLiteral("UBRA PlayerEditor");
    keys({QStringLiteral("alt+p"), QStringLiteral("e")});
    QVERIFY(waitFor([&] { return windowShown(playerEditor); }));
    clickIn(playerEditor, {60, 58});    // the first entry of lbx_players
    clickIn(playerEditor, {62, 441});   // Load
    clickIn(playerEditor, {380, 116});  // condition, on the page shown first
    keys({QStringLiteral("ctrl+a"), QStringLiteral("4"), QStringLiteral("2")});
    clickIn(playerEditor, {172, 441});  // Save
    QVERIFY(waitFor([&] { return readFile(session.file("pldata1.svg")) != players; }));
    QCOMPARE(differingBytes(players, readFile(session.file("pldata1.svg"))), 1);
    keys({QStringLiteral("Escape")});
    QVERIFY(waitFor([&] { return !windowShown(playerEditor); }));
    QVERIFY(backOnMain());

    // Manager editor: the first name, Load, Save: no byte changes.
    const QString managerEditor = QStringLiteral("UBRA ManagerEditor");
    keys({QStringLiteral("alt+m"), QStringLiteral("e")});
    QVERIFY(waitFor([&] { return windowShown(managerEditor); }));
    clickIn(managerEditor, {250, 17});   // the first entry of lbx_manager
    clickIn(managerEditor, {420, 56});   // Load
    clickIn(managerEditor, {420, 104});  // Save
    keys({QStringLiteral("Escape")});
    QVERIFY(waitFor([&] { return !windowShown(managerEditor); }));
    QVERIFY(backOnMain());
    QCOMPARE(readFile(session.file("mgdata1.svg")), managers);
    QCOMPARE(readFile(session.file("tmdata1.svg")), teams);

    // Team editor: the first team, Save: no byte changes.
    const QString teamEditor = QStringLiteral("UBRA TeamEditor");
    keys({QStringLiteral("alt+t"), QStringLiteral("e")});
    QVERIFY(waitFor([&] { return windowShown(teamEditor); }));
    clickIn(teamEditor, {150, 61});  // the team list drops down
    keys({QStringLiteral("Down"), QStringLiteral("Return")});
    clickIn(teamEditor, {357, 61});  // Save
    keys({QStringLiteral("Escape")});
    QVERIFY(waitFor([&] { return !windowShown(teamEditor); }));
    QVERIFY(backOnMain());
    QCOMPARE(readFile(session.file("tmdata1.svg")), teams);

    // The two utilities change their files.
    keys({QStringLiteral("alt+p"), QStringLiteral("f")});
    QVERIFY(waitFor([&] { return differingBytes(players, readFile(session.file("pldata1.svg"))) > 1; }));
    QVERIFY(waitFor([] { return !windowShown(utilsTitle); }));
    QVERIFY(backOnMain());
    keys({QStringLiteral("alt+f"), QStringLiteral("f"), QStringLiteral("Return")});
    QVERIFY(waitFor([&] { return readFile(session.file("tmdata1.svg")) != teams; }));
    QVERIFY(waitFor([] { return !windowShown(utilsTitle); }));
    QVERIFY(backOnMain());

    // About, closed with Enter on its OK.
    keys({QStringLiteral("alt+h"), QStringLiteral("a")});
    QVERIFY(waitFor([] { return windowShown(aboutTitle); }));
    keys({QStringLiteral("Return")});
    QVERIFY(waitFor([] { return !windowShown(aboutTitle); }));
    QVERIFY(backOnMain());
  }
};

int main(int argc, char** argv) {
  // Nothing of this run may reach a real user's settings or data.
  QTemporaryDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    qputenv(name, QDir(home.path()).filePath(QString::fromLatin1(name)).toLocal8Bit());
  // The X server first: this test's own Qt connects to it for the pictures.
  Desktop theDesktop;
  desktop = &theDesktop;
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  RealDesktopTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_realdesktop.moc"
