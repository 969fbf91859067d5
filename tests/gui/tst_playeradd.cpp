// The player add window driven through its controls: typed names become a
// new player appended to the player data file; a refused name or a failing
// file leaves the file as it was and the window open.
//
// With FIELDBOOK_SCREENSHOT_DIR set, the window with typed names is saved
// there as playeradd.png.

#include "savegame/SavegameContext.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"
#include "platform/Messages.h"
#include "savegame/PlayerLayout.h"
#include "support/ReadOnlyFile.h"
#include "support/UtilitySlot.h"
#include "windows/TPaddForm.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using fb::test::Bytes;
using fb::test::Slot;

namespace {

struct Savegame {
  Slot slot{fb::Release::v200, fb::test::namedPlayers(3), 1};

  Savegame() {
    slot.write();
    fb::test::writeGameDate(slot, 1, 7, 97);
    auto& context = fb::savegameContext();
    const fb::PlayerAddFiles files = slot.addFiles();
    context.generalDataPath = files.generalDataPath;
    context.playerIndexPath = files.playerIndexPath;
    context.playerDataPath = files.playerDataPath;
    context.version = "v2.00";
    context.savegameOpened = true;
    context.indexesBuilt = true;
  }

  /// The bytes appended after the original file.
  Bytes appended() const {
    const Bytes now = slot.playerBytes();
    return Bytes(now.begin() + static_cast<std::ptrdiff_t>(slot.players.bytes.size()), now.end());
  }
};

}  // namespace

class PlayerAddTest : public QObject, fb::test::WindowFixture<TPaddForm> {
  Q_OBJECT

  std::optional<Savegame> savegame;
  /// Types @p text key by key (letters outside ASCII as key events carrying them).
  static void typeInto(QLineEdit* box, const QString& text) {
    box->clear();
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  void type(const QString& first, const QString& second) {
    typeInto(control<QLineEdit>("eb_fname"), first);
    typeInto(control<QLineEdit>("eb_lname"), second);
  }
  void add() { control<QPushButton>("pb_add")->click(); }

private slots:
  void init() {
    createWindow();
    savegame.emplace();
  }
  void cleanup() {
    destroyWindow();
    savegame.reset();
  }

  void windowHasItsCaptionAndControls() {
    QCOMPARE(form->windowTitle(), QString("Player Add"));
    QCOMPARE(control<QLabel>("lbl_fname")->text(), QString("First name"));
    QCOMPARE(control<QLabel>("lbl_lname")->text(), QString("Second name"));
    QCOMPARE(control<QPushButton>("pb_add")->text(), QString("Add"));
    QVERIFY(control<QLineEdit>("eb_fname")->text().isEmpty());
    QCOMPARE(control<QLineEdit>("eb_fname")->maxLength(), 32767);  // Qt's default: no limit of ours
  }

  void addAppendsTheTypedPlayerAndClosesTheWindow() {
    form->show();
    type(QString::fromUtf8("Jörg"), "");
    if (!fb::test::screenshotDirectory().isEmpty()) {
      type(QString::fromUtf8("Jörg"), QStringLiteral("Ek"));
      QVERIFY(fb::test::saveScreenshot(form.get(), "playeradd.png"));
      type(QString::fromUtf8("Jörg"), "");
    }
    add();
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(recorder.messages.isEmpty());
    QVERIFY(!form->isVisible());

    const Bytes appended = savegame->appended();
    QCOMPARE(appended.size(), std::size_t{8 + fb::player::blockLength});
    QVERIFY_SAME_BYTES(Bytes(appended.begin(), appended.begin() + 8), (Bytes{4, 0, 'J', 0xF6, 'r', 'g', 0, 0}));
    QCOMPARE(savegame->slot.playerBytes()[0], std::uint8_t{4});
    QCOMPARE(appended[8 + fb::player::birthYear.offset], std::uint8_t{81});

    // The boxes keep their text for the next showing.
    form->show();
    QCOMPARE(control<QLineEdit>("eb_fname")->text(), QString::fromUtf8("Jörg"));
  }

  void aNameWithoutWindows1252BytesIsRefusedAndTheWindowStays_data() {
    QTest::addColumn<bool>("readOnlyFile");
    QTest::newRow("writable file") << false;
    // Input is checked before files: the name is what the user can mend here.
    QTest::newRow("read-only file") << true;
  }
  void aNameWithoutWindows1252BytesIsRefusedAndTheWindowStays() {
    QFETCH(bool, readOnlyFile);
    std::optional<fb::test::ReadOnlyFile> readOnly;
    if (readOnlyFile) {
      readOnly.emplace(fb::savegameContext().playerDataPath);
      if (!readOnly->failure().empty()) QSKIP(readOnly->failure().c_str());
    }
    form->show();
    type(QString::fromUtf8("Łukasz"), QStringLiteral("Nowak"));
    add();
    QCOMPARE(recorder.messages,
             QStringList{QString::fromUtf8(
                 "The first name holds \"Ł\", a character the game's files cannot store. No player was added.")});
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(form->isVisible());
    QVERIFY_SAME_BYTES(savegame->slot.playerBytes(), savegame->slot.players.bytes);
  }

  void aFailingFileShowsTheErrorBoxAndTheWindowStays() {
    QFile::remove(QString::fromStdString(fb::savegameContext().generalDataPath));
    form->show();
    type("Ann", "Lee");
    add();
    QCOMPARE(recorder.errors, QStringList{"File not found"});
    QVERIFY(form->isVisible());
    QVERIFY_SAME_BYTES(savegame->slot.playerBytes(), savegame->slot.players.bytes);
  }
};

FIELDBOOK_GUI_TEST_MAIN(PlayerAddTest)
#include "tst_playeradd.moc"
