// The error boundary: a failing handler or event override shows the error
// box, with the file's path and the system's words as detailed text, and the
// exception is caught before it can unwind through Qt's event code.

#include "gui/support/AppFixture.h"
#include "gui/support/GuiTest.h"

#include "platform/Application.h"
#include "platform/ErrorBoundary.h"
#include "platform/SettingsLocation.h"
#include "runtime/IoError.h"
#include "savegame/FileSet.h"
#include "savegame/SavegameContext.h"
#include "windows/TMeditForm.h"
#include "windows/TPSwapForm.h"
#include "windows/TSetupForm.h"
#include "windows/TTeamEditForm.h"
#include "windows/TplayerEditForm.h"

#include <QPushButton>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

// Failures are raised in a click handler, in a directly guarded call, and in windows' show and
// close events. The recorder collects what the error box would say, and Application's count of
// exceptions that reached Qt is compared before and after, since only a rise within the test
// matters.
class TestErrorBoundary : public QObject {
  Q_OBJECT

  std::unique_ptr<fb::test::AppFixture> app;

  static QString qs(const std::string& text) { return QString::fromStdString(text); }

private slots:
  void initTestCase() { app = std::make_unique<fb::test::AppFixture>(); }
  void cleanupTestCase() { app.reset(); }
  // Emptying the recorder lets the tests compare its whole list with the one error they expect.
  void init() { app->reset(); }

  void anUnmappedSystemErrorShowsItsNumberAndTheSystemsWords() {
    QPushButton button("Load");
    struct Handler : QObject {
      // The path is only text for the message; no file is opened. Where EIO is 5, the box has to
      // end in "(I/O error 1005)", as the number shown is 1000 plus the code.
      void click() { throw fb::rt::IoError::fromErrno(EIO, "/games/cm2/pldata1.svg", 12); }
    } handler;
    fb::platform::connectClick(&button, &handler, &Handler::click);
    button.show();
    // The button must really be on screen before a mouse click is sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    const int before = fb::platform::Application::exceptionsThroughQt();
    QTest::mouseClick(&button, Qt::LeftButton);  // a real click: the event passes Qt's code
    // A code without a text of its own leads with the system's words.
    QCOMPARE(app->recorder.errors, QStringList{qs(std::generic_category().message(EIO)) + " (I/O error " +
                                               QString::number(1000 + EIO) + ")"});
    // The expected words are asked of the system rather than spelt out, because they differ
    // between platforms. The path comes first, on a line of its own.
    QCOMPARE(app->recorder.errorDetails,
             QStringList{"/games/cm2/pldata1.svg\n" + qs(std::generic_category().message(EIO))});
    QCOMPARE(fb::platform::Application::exceptionsThroughQt(), before);
  }

  void anErrorOfOneOfOurOwnRulesHasNoDetail() {
    // A plain runtime_error carries neither path nor system code, so its text is shown as it is.
    // An empty detail is still recorded, which keeps the two lists in step.
    fb::platform::runGuarded([] { throw std::runtime_error("List index out of bounds"); });
    QCOMPARE(app->recorder.errors, QStringList{"List index out of bounds"});
    QCOMPARE(app->recorder.errorDetails, QStringList{QString()});
  }

  // Each editor's FormShow reads an index file that is not there.
  void aFailingShowSaysWhichFileAndStaysOutOfQt_data() {
    // The column type must match what the rows stream in and what QFETCH asks for, hence the casts
    // to QWidget* below.
    QTest::addColumn<QWidget*>("form");
    QTest::addColumn<QString>("file");
    QTest::newRow("player editor") << static_cast<QWidget*>(playerEditForm) << "tmdata.idx";
    QTest::newRow("manager editor") << static_cast<QWidget*>(MeditForm) << "mgdata.idx";
    QTest::newRow("team editor") << static_cast<QWidget*>(TeamEditForm) << "tmdata.idx";
    QTest::newRow("player swap") << static_cast<QWidget*>(PSwapForm) << "tmdata.idx";
  }

  void aFailingShowSaysWhichFileAndStaysOutOfQt() {
    QFETCH(QWidget*, form);
    QFETCH(QString, file);
    const std::string directory = (app->dir.path() / "empty").string();
    // Every row uses the same folder; creating one that already exists is no error.
    std::filesystem::create_directories(directory);
    fb::SavegameContext& context = fb::savegameContext();
    context.setFiles(fb::savegameFiles(directory, 1));
    // The flags claim an open, indexed slot although the folder is empty, so the window goes on to
    // read its index and fails there.
    context.savegameOpened = true;
    context.indexesBuilt = true;
    const int before = fb::platform::Application::exceptionsThroughQt();
    form->show();
    form->hide();
    // value(0) gives an empty string when nothing was recorded, so a missing error fails the
    // comparison instead of reading past the list's end.
    QCOMPARE(app->recorder.errors.value(0), QString("File not found"));
    const QString path = qs((std::filesystem::path(directory) / file.toStdString()).string());
    // The detail is split at its first line break: section 0 is the path, and everything from
    // section 1 on is the system's text for ENOENT.
    QCOMPARE(app->recorder.errorDetails.value(0).section('\n', 0, 0), path);
    QCOMPARE(app->recorder.errorDetails.value(0).section('\n', 1), qs(std::generic_category().message(ENOENT)));
    QCOMPARE(fb::platform::Application::exceptionsThroughQt(), before);
  }

  void aFailingCloseStaysOutOfQt() {
    // The settings "directory" is a plain file: nothing can be written below it.
    const auto blocker = app->dir.path() / "blocker";
    fb::test::writeFile(blocker, fb::test::Bytes{'x'});
    const std::string file = (blocker / "cm2.ini").string();
    fb::platform::setSettingsFilePath(file);
    const int before = fb::platform::Application::exceptionsThroughQt();
    SetupForm->show();
    // Closing is what tries to write the settings. The error must be reported, yet the window
    // still has to close, as the last check shows.
    SetupForm->close();
    QCOMPARE(app->recorder.errors, QStringList{qs("Unable to write to " + file)});
    QCOMPARE(fb::platform::Application::exceptionsThroughQt(), before);
    QVERIFY(!SetupForm->isVisible());
    // The path is a program-wide setting, so it is put back for whatever runs after this test.
    fb::platform::setSettingsFilePath(app->settingsFile);
  }
};

FIELDBOOK_GUI_TEST_MAIN(TestErrorBoundary)
#include "tst_error_boundary.moc"
