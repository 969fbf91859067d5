// The Setup dialog: what it shows, and that closing it stores both keys while
// every other line of the settings file stays as it was.

#include "gui/support/AppFixture.h"
#include "gui/support/GuiTest.h"

#include "windows/TMainForm.h"
#include "windows/TSetupForm.h"
#include "platform/SettingsLocation.h"

#include <QCheckBox>

#include <filesystem>
#include <fstream>
#include <memory>

using fb::platform::DirectoryList;
using fb::platform::RadioGroup;
using fb::test::control;

namespace fs = std::filesystem;
using fb::test::Bytes;

namespace {
/// The Setup dialog's savegame directory and its release group.
DirectoryList* directoryList() { return control<DirectoryList>(SetupForm, "DirectoryListBox1"); }
RadioGroup* releaseGroup() { return control<RadioGroup>(SetupForm, "rg_CMVersion"); }

// Copies byte for byte in both directions, so "\r\n" and "\n" line ends stay distinct in the
// comparisons below.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
}  // namespace

// Checks the Setup dialog by writing a settings file, opening the dialog from the main form,
// changing its controls and reading the file back after the close. The tests go through
// showAndClose, which runs their steps while the modal dialog is up and then closes it; closing is
// what stores the settings. The fixture and the game folder are shared by the tests, while init()
// puts the settings path and its directory back before each one, because some tests move or delete
// them.
class TestSetupDialog : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    app = std::make_unique<fb::test::AppFixture>();
    gameDir = app->dir.path() / "games";
    fs::create_directories(gameDir / "CM2");
  }
  void cleanupTestCase() { app.reset(); }
  void init() {
    app->reset();
    // Points back to the fixture's file, since a failed-write test leaves the path on a file that
    // can't be created. The directory is made again because another test removes it.
    fb::platform::setSettingsFilePath(app->settingsFile);
    fs::create_directories(fs::path(app->settingsFile).parent_path());
  }

  void closingStoresBothKeysAndKeepsEveryOtherLine() {
    const std::string cm2 = (gameDir / "CM2").string();
    fb::test::writeFile(app->settingsFile,
                        bytesOf("; other programs' settings\r\n[Sound]\r\nVolume=7\r\n\r\n[UBRA]\r\nPath=" + cm2 +
                                "\r\nVersion=v1.56\r\nExtra=kept\r\n[Video]\r\nMode=2\r\n"));
    showAndClose([&] {
      // The dialog must first show what the file holds: v1.56 is entry 0 of the release group.
      // Entry 2, chosen next, is stored as "Italian".
      QCOMPARE(directoryList()->directory(), QString::fromStdString(cm2));
      QCOMPARE(releaseGroup()->itemIndex(), 0);
      releaseGroup()->setItemIndex(2);
      QVERIFY(directoryList()->setDirectory(QString::fromStdString(gameDir.string())));
    });
    // Compares the complete text, so the foreign sections, the comment line, the unknown key
    // Extra, the order of lines and the "\r\n" ends are covered along with the two new values.
    QCOMPARE(textOf(fb::test::readFile(app->settingsFile)),
             "; other programs' settings\r\n[Sound]\r\nVolume=7\r\n\r\n[UBRA]\r\nPath=" + gameDir.string() +
                 "\r\nVersion=Italian\r\nExtra=kept\r\n[Video]\r\nMode=2\r\n");
    QVERIFY(app->recorder.errors.isEmpty());
  }

  void firstCloseCreatesTheFileWithBothKeys() {
    fs::remove_all(fs::path(app->settingsFile).parent_path());  // not even the directory yet
    showAndClose([&] { directoryList()->setDirectory(QString::fromStdString(gameDir.string())); });
    // Position 0 means that the section header opens the new file, with nothing before it.
    QCOMPARE(textOf(fb::test::readFile(app->settingsFile)).find("[UBRA]"), std::size_t{0});
    const std::string text = textOf(fb::test::readFile(app->settingsFile));
    QVERIFY(text.find("Path=" + gameDir.string()) != std::string::npos);
    // The test chooses no release, so v2.00 is what a close stores when there was no file to read.
    QVERIFY(text.find("Version=v2.00") != std::string::npos);
  }

  void aReleaseInAnotherCaseKeepsTheSelection() {
    // Starts from entry 0 so that the two outcomes differ: had "ITALIAN" been matched to
    // "Italian", the selection would have moved to entry 2.
    releaseGroup()->setItemIndex(0);
    fb::test::writeFile(app->settingsFile, bytesOf("[UBRA]\nPath=" + gameDir.string() + "\nVersion=ITALIAN\n"));
    showAndClose([&] { QCOMPARE(releaseGroup()->itemIndex(), 0); });
    // The close then stores the release still selected, so the text that was not recognised is
    // replaced by v1.56.
    const std::string text = textOf(fb::test::readFile(app->settingsFile));
    QVERIFY(text.find("Version=v1.56") != std::string::npos);
  }

  void aFolderNameTheCodePageCannotHoldIsRefusedWithWhy() {
#ifndef Q_OS_WIN
    QSKIP("the settings file is UTF-8 here: every folder name fits");
#else
    // The Wine prefix's code page is 1252, which has no Cyrillic letter.
    const fs::path cyrillic = gameDir / fs::path(u8"\u0418\u0433\u0440\u044b");
    fs::create_directories(cyrillic);
    const Bytes before = bytesOf("[UBRA]\r\nPath=C:\\CM2\r\nVersion=v1.56\r\n");
    fb::test::writeFile(app->settingsFile, before);
    showAndClose([&] { QVERIFY(directoryList()->setDirectory(QString::fromStdWString(cyrillic.wstring()))); });
    QCOMPARE(app->recorder.errors.size(), 1);
    QVERIFY2(app->recorder.errors[0].contains("code page 1252"), qPrintable(app->recorder.errors[0]));
    QVERIFY(!SetupForm->isVisible());  // closed all the same
    // The refusal covers the write as a whole: Path and Version both keep their old values.
    QVERIFY(fb::test::readFile(app->settingsFile) == before);
#endif
  }

  void backupControlsAreNotStored() {
    fb::test::writeFile(app->settingsFile, bytesOf("[UBRA]\nPath=" + gameDir.string() + "\nVersion=v2.00\n"));
    // Changes just the two backup controls. The file must come back identical, including its plain
    // "\n" line ends.
    showAndClose([&] {
      control<QCheckBox>(SetupForm, "cb_Backup")->setChecked(true);
      control<DirectoryList>(SetupForm, "dlb_Backup")->setDirectory(QString::fromStdString((gameDir / "CM2").string()));
    });
    QCOMPARE(textOf(fb::test::readFile(app->settingsFile)), "[UBRA]\nPath=" + gameDir.string() + "\nVersion=v2.00\n");
  }

  void aFailedWriteShowsUnableToWrite_data() {
    QTest::addColumn<bool>("lineBreakInPath");
    QTest::newRow("settings file cannot be created") << false;
    QTest::newRow("directory name with a line break") << true;
  }

  void aFailedWriteShowsUnableToWrite() {
    QFETCH(bool, lineBreakInPath);
    std::string file = app->settingsFile;
    QString directory = QString::fromStdString(gameDir.string());
    if (lineBreakInPath) {
#ifdef Q_OS_WIN
      QSKIP("a Windows folder name cannot hold a line break");
#endif
      fb::test::writeFile(file, bytesOf("[UBRA]\nPath=/old\nVersion=v1.56\n"));
      // Written as it stands, this name would end the Path value at the break and put a second
      // Version line into the section.
      const fs::path odd = gameDir / "evil\nVersion=hacked";
      fs::create_directories(odd);
      directory = QString::fromStdString(odd.string());
    } else {
      // The settings "directory" is a plain file: nothing can be created below it.
      const fs::path blocker = app->dir.path() / "blocker";
      fb::test::writeFile(blocker, bytesOf("x"));
      // A path below a plain file, so neither the directory nor the file can be made. It has to be
      // set before the dialog is closed, as the close does the writing.
      file = (blocker / "cm2.ini").string();
      fb::platform::setSettingsFilePath(file);
    }
    showAndClose([&] { QVERIFY(directoryList()->setDirectory(directory)); });
    // The message names the settings file in use, which is a different one in each row.
    QCOMPARE(app->recorder.errors, QStringList{QString::fromStdString("Unable to write to " + file)});
    QVERIFY(!SetupForm->isVisible());  // closed all the same
    if (lineBreakInPath) {
      // The old file survives complete; a refused value must not leave it cut short or half
      // changed.
      QCOMPARE(textOf(fb::test::readFile(file)), std::string("[UBRA]\nPath=/old\nVersion=v1.56\n"));
    }
  }

private:
  /// Shows the Setup dialog from the menu, runs @p inside, closes it with its close box.
  void showAndClose(const std::function<void()>& inside) {
    // Registered before the dialog opens, because Properties1Click returns only after the close.
    // The callback can therefore hold references to locals. A failed check inside returns from
    // that lambda alone, so the dialog is still closed and the test can't hang.
    fb::test::whenModalShown([&](QWidget*) {
      inside();
      SetupForm->close();
    });
    MainForm->Properties1Click();
  }

  std::unique_ptr<fb::test::AppFixture> app;
  // Lies inside the fixture's directory, with an empty subfolder CM2 as a second folder to choose.
  fs::path gameDir;
};

FIELDBOOK_GUI_TEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
