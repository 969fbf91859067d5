// The platform layer: spin edit rules, name lists, filling from an index file,
// the message service and the error boundary, forms.

#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"
#include "support/ByteBuilder.h"

#include "platform/Controls.h"
#include "platform/DirectoryList.h"
#include "platform/ErrorBoundary.h"
#include "platform/Form.h"
#include "platform/IndexLists.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "runtime/IoError.h"

#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWindow>

using fb::platform::NameListBox;
using fb::test::ByteBuilder;

namespace {

/// One "pldata.idx" record: name, sequence number, record position.
ByteBuilder& playerIndexRecord(ByteBuilder& b, const std::string& name, std::uint16_t sequence) {
  // The length byte is followed by a field of 30 bytes, so a record takes 1 + 30 + 2 + 4 = 37
  // bytes. A name may have at most 30 bytes, because 30 - name.size() is unsigned. The 0xEE
  // padding would show up in a list's text if a reader ignored the length byte.
  b.u8(static_cast<std::uint8_t>(name.size()));
  b.raw(fb::test::Bytes(name.begin(), name.end())).fill(30 - name.size(), 0xEE);
  // The sequence number is not the record number that the lists report: the tests write sequences
  // from 1, while record numbers count the records from 0.
  return b.u16(sequence).i32(1000 + sequence);
}

/// One "tmdata.idx" record with its nation flag.
ByteBuilder& teamIndexRecord(ByteBuilder& b, const std::string& name, std::uint8_t nationFlag) {
  // The layout is 1 + 30 + 4 + 4 + 1 = 40 bytes, with the flag last. The nations filter leaves out
  // flag 0 and admits the 1 and 255 used below.
  b.u8(static_cast<std::uint8_t>(name.size()));
  b.raw(fb::test::Bytes(name.begin(), name.end())).fill(30 - name.size(), 0);
  return b.i32(100).i32(120).u8(nationFlag);
}

QStringList texts(const fb::platform::NameList& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.text(i);
  return out;
}

// The numbers come in row order, so comparing them with the texts shows whether each name kept its
// own record through the sort.
QList<int> recordNumbers(const fb::platform::NameList& list) {
  QList<int> out;
  for (int i = 0; i < list.count(); ++i) out << list.recordNumber(i);
  return out;
}

/// A form that counts its show and close events, as a window's FormShow and FormClose would.
class CountingForm : public fb::platform::Form {
public:
  int shows = 0;
  int closes = 0;

protected:
  void showEvent(QShowEvent* event) override {
    Form::showEvent(event);
    ++shows;
  }
  // The count rises after the base class has handled the event, even if that refused to close. It
  // counts close events, not closed windows.
  void closeEvent(QCloseEvent* event) override {
    Form::closeEvent(event);
    ++closes;
  }
};

}  // namespace

class TestPlatform : public QObject {
  Q_OBJECT

private slots:
  // The recorder lives as long as the test object, so without this the errors of one test would be
  // compared in the next.
  void init() { recorder.clear(); }

  // --- SpinEdit -------------------------------------------------------------

  void spinEditTypedTextOnFocusOut_data() {
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("above the maximum is clamped") << 0 << 255 << "300" << 255 << "255";
    QTest::newRow("below the minimum is clamped") << 10 << 20 << "-5" << 10 << "10";
    QTest::newRow("in range stays") << 0 << 255 << "77" << 77 << "77";
    QTest::newRow("not a number reads as the minimum") << 1 << 9 << "abc" << 1 << "1";
    QTest::newRow("empty reads as the minimum") << 3 << 9 << "" << 3 << "3";
    // A range of 0 to 0 means no limit, not that only 0 is allowed, so these rows keep large and
    // negative values as typed.
    QTest::newRow("no limit keeps a large value") << 0 << 0 << "123456789" << 123456789 << "123456789";
    QTest::newRow("no limit keeps a negative value") << 0 << 0 << "-70000" << -70000 << "-70000";
    QTest::newRow("no limit: not a number reads as 0") << 0 << 0 << "x1" << 0 << "0";
  }

  void spinEditTypedTextOnFocusOut() {
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, text);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* spin = new fb::platform::SpinEdit;
    auto* other = new QLineEdit;
    layout->addWidget(spin);
    layout->addWidget(other);
    spin->setRange(minimum, maximum);
    // The rows without a limit start from 5, so the 0 expected for "x1" can't be the value that
    // was there before. The other rows start from their minimum, which is always in range.
    spin->setValue(minimum == 0 && maximum == 0 ? 5 : minimum);
    window.show();
    window.activateWindow();
    // Focus changes reach the spin edit only in an active window, and the rule under test runs
    // when it loses the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    spin->setFocus();
    spin->selectAll();
    // Clearing the field first makes the typed text the whole text. The row with an empty text
    // types nothing, so the field stays empty.
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, typed);
    QCOMPARE(spin->text(), typed);  // the keystrokes were not refused
    // Moving the focus away is what applies the rule: "300" stands in the field until now and then
    // becomes 255 for the range 0 to 255.
    other->setFocus();

    QCOMPARE(spin->value(), value);
    QCOMPARE(spin->text(), text);
  }

  void spinEditValueFromCode_data() {
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("value");
    QTest::newRow("above") << 0 << 255 << 300 << 255;
    QTest::newRow("below") << 1 << 9 << 0 << 1;
    QTest::newRow("inside") << 1 << 9 << 4 << 4;
    QTest::newRow("no limit, large") << 0 << 0 << 2000000000 << 2000000000;
    QTest::newRow("no limit, negative") << 0 << 0 << -2000000000 << -2000000000;
  }

  void spinEditValueFromCode() {
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, set);
    QFETCH(int, value);
    fb::platform::SpinEdit spin;
    spin.setRange(minimum, maximum);
    // A value set from code is limited at once, with no focus change: 300 in the range 0 to 255
    // reads back as 255, and 0 in 1 to 9 as 1.
    spin.setValue(set);
    QCOMPARE(spin.value(), value);
  }

  // --- Name lists -------------------------------------------------------------

  void sortedListIsCaseInsensitiveAndStable_data() {
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<int>>("numbers");
    const QStringList added{"smith", "Adams", "SMITH", "baker", "Smith", "adams"};
    // The numbers are positions in the order added. "smith", "SMITH" and "Smith" came as 0, 2 and
    // 4 and fold to the same text, so they stay in that order behind "Adams" (1), "adams" (5) and
    // "baker" (3).
    QTest::newRow("sorted, equal names in the order added")
        << true << added << QStringList{"Adams", "adams", "baker", "smith", "SMITH", "Smith"}
        << QList<int>{1, 5, 3, 0, 2, 4};
    QTest::newRow("file order") << false << added << added << QList<int>{0, 1, 2, 3, 4, 5};
  }

  void sortedListIsCaseInsensitiveAndStable() {
    QFETCH(bool, sorted);
    QFETCH(QStringList, added);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, numbers);
    NameListBox list;
    list.setSorted(sorted);
    for (int i = 0; i < added.size(); ++i) {
      // The record number is the position in the order added, which lets the test tell apart names
      // that differ only in case.
      list.append(added[i],
                  std::make_shared<fb::platform::TIndex>(fb::platform::TIndex{static_cast<std::uint16_t>(i)}));
    }
    list.finish();
    QCOMPARE(texts(list), shown);
    QCOMPARE(recordNumbers(list), numbers);
  }

  void bigSortedListKeepsEqualNamesInOrder() {
    // 65,535 names, many equal: a stable sort keeps their record numbers rising.
    NameListBox list;
    list.setSorted(true);
    for (int i = 0; i < 65535; ++i) {
      // 7919 shares no factor with 1000, so each run of 1000 steps meets all 1000 names, and each
      // name comes 65 or 66 times. The largest product is 65534 * 7919 = 518,963,746, which fits
      // an int.
      const QString name = QStringLiteral("NAME %1").arg((i * 7919) % 1000);
      // Even steps give lower case: 0 is "name 0", 1 is "NAME 919", 2 is "name 838". A sort that
      // minded the case would put all the capitals first and fail the comparison of the folded
      // texts.
      list.append(i % 2 ? name : name.toLower(),
                  std::make_shared<fb::platform::TIndex>(fb::platform::TIndex{static_cast<std::uint16_t>(i)}));
    }
    list.finish();
    QCOMPARE(list.count(), 65535);
    for (int i = 1; i < list.count(); ++i) {
      const QString a = list.text(i - 1).toCaseFolded();
      const QString b = list.text(i).toCaseFolded();
      QVERIFY(a <= b);
      // Equal texts need strictly rising numbers. Since the names were added with rising numbers,
      // a fall here means that the sort moved equal names past each other.
      if (a == b) QVERIFY(list.recordNumber(i - 1) < list.recordNumber(i));
    }
  }

  void selectNameComparesOnlyAsciiLettersWithoutCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    // Rows 1 and 3 both match when case is ignored, and the first one has to win.
    QTest::newRow("other case of A-Z") << "joe SMITH" << 1;
    QTest::newRow("exact") << "Müller" << 2;
    QTest::newRow("accented letter differs in case") << "MüLLER" << 2;
    // Only A to Z are folded: "MüLLER" finds "Müller" because its ü is the same character, but Ü
    // against ü counts as a difference, so nothing is found.
    QTest::newRow("Ü is not ü") << "MÜLLER" << -1;
    QTest::newRow("absent") << "Nobody" << -1;
  }

  void selectNameComparesOnlyAsciiLettersWithoutCase() {
    QFETCH(QString, name);
    QFETCH(int, row);
    fb::platform::NameComboBox combo;
    for (const char* text : {"Adams", "Joe Smith", "Müller", "JOE SMITH"}) {
      combo.append(QString::fromUtf8(text), std::make_shared<fb::platform::TIndex>());
    }
    combo.finish();
    QCOMPARE(combo.selectedRow(), -1);
    // Row 3 is selected first for two reasons: "joe SMITH" must move the selection to row 1
    // although row 3 matches too, and a name that isn't found must leave row 3 selected.
    combo.selectRow(3);
    QCOMPARE(combo.selectName(name), row >= 0);
    QCOMPARE(combo.selectedRow(), row >= 0 ? row : 3);  // no match keeps the selection
  }

  void selectedRecordNumberFollowsTheSelection() {
    NameListBox list;
    list.setSorted(true);
    list.append("b", std::make_shared<fb::platform::TIndex>(fb::platform::TIndex{7}));
    list.append("a", std::make_shared<fb::platform::TIndex>(fb::platform::TIndex{9}));
    list.finish();
    QCOMPARE(list.selectedRecordNumber(), std::nullopt);
    list.selectRow(1);
    // The row is a place in the sorted list, the number belongs to the entry: "b" was added first
    // with 7 but sorts to row 1.
    QCOMPARE(list.selectedRecordNumber(), std::optional<std::uint16_t>(7));
    // Row -1 clears the selection, and no selection reads as nullopt, so it can't be confused with
    // record 0.
    list.selectRow(-1);
    QCOMPARE(list.selectedRecordNumber(), std::nullopt);
  }

  void listBoxFindsByTyping() {
    NameListBox list;
    list.setSorted(true);
    for (const char* text : {"ADAMS", "BAKER", "SMITH", "SMYTHE", "TAYLOR"}) {
      list.append(text, std::make_shared<fb::platform::TIndex>());
    }
    list.finish();
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    // The letters have to work as one search text. "sm" fits SMITH in row 2 as well, and only the
    // "y" leads on to SMYTHE in row 3; the lower case shows that case is ignored.
    QTest::keyClicks(&list, "smy");
    QCOMPARE(list.selectedRow(), 3);
  }

  // --- fillFromIndex ------------------------------------------------------------

  void fillFromIndexAddsEveryRecordWithItsNumber() {
    fb::test::TempDir dir;
    ByteBuilder b;
    playerIndexRecord(b, "SMITH", 1);
    playerIndexRecord(b, "ADAMS", 2);
    playerIndexRecord(b, "smith", 3);
    fb::test::writeFile(dir.path() / "pldata.idx", b.bytes());

    NameListBox list;
    list.setSorted(true);
    fb::platform::fillFromIndex(list, (dir.path() / "pldata.idx").string(), fb::IndexKind::Player);
    QCOMPARE(texts(list), (QStringList{"ADAMS", "SMITH", "smith"}));
    // "ADAMS" is the file's second record and so has number 1, although its stored sequence is 2.
    // The numbers come from the place in the file, counted from 0.
    QCOMPARE(recordNumbers(list), (QList<int>{1, 0, 2}));
  }

  void fillFromIndexDecodesWindows1252() {
    fb::test::TempDir dir;
    ByteBuilder b;
    // In Windows-1252 the bytes 0xDC and 0x8A are Ü and Š. Latin-1 has a control character at
    // 0x8A, so a Latin-1 decoding would get the first letter right and fail on the second.
    playerIndexRecord(b, "M\xDCLLER \x8A", 1);
    fb::test::writeFile(dir.path() / "pldata.idx", b.bytes());
    NameListBox list;
    fb::platform::fillFromIndex(list, (dir.path() / "pldata.idx").string(), fb::IndexKind::Player);
    QCOMPARE(list.text(0), QString::fromUtf8("MÜLLER Š"));
  }

  void fillFromIndexFilterCountsEveryRecord() {
    // Numbers count every record of the file, admitted or not; two lists filled
    // together share one TIndex per record.
    fb::test::TempDir dir;
    ByteBuilder b;
    teamIndexRecord(b, "Club A", 0);
    teamIndexRecord(b, "Zambia", 1);
    teamIndexRecord(b, "Club B", 0);
    // The flag 255 has to count as a nation just like 1.
    teamIndexRecord(b, "Albania", 255);
    fb::test::writeFile(dir.path() / "tmdata.idx", b.bytes());
    const std::string path = (dir.path() / "tmdata.idx").string();

    fb::platform::NameComboBox sorted;
    sorted.setSorted(true);
    fb::platform::NameComboBox fileOrder;
    fb::platform::fillFromIndex(sorted, fileOrder, path, fb::IndexKind::Team, fb::platform::IndexFilter::Nations);
    QCOMPARE(texts(sorted), (QStringList{"Albania", "Zambia"}));
    // The clubs are records 0 and 2. They are left out but still counted, so Zambia keeps number 1
    // and Albania number 3, the numbers by which their records are found in the file.
    QCOMPARE(recordNumbers(sorted), (QList<int>{3, 1}));
    QCOMPARE(texts(fileOrder), (QStringList{"Zambia", "Albania"}));
    // Albania is row 0 of the sorted list and row 1 in file order. Both rows must hold the same
    // object, not two equal ones.
    QCOMPARE(sorted.indexObject(0), fileOrder.indexObject(1));
    QCOMPARE(sorted.selectedRow(), -1);
    QCOMPARE(sorted.count(), 2);
    // Clearing one list must not take the entries from the other, though they share their index
    // objects.
    sorted.clear();
    QCOMPARE(sorted.count(), 0);
    QCOMPARE(fileOrder.count(), 2);
  }

  void fillFromIndexFailures_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("trailingBytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("missing file empties the list") << false << 0 << "File not found" << QStringList{};
    // A player record has 37 bytes, so 36 trailing bytes are one short of a third record. It must
    // not be listed, while the two before it are.
    QTest::newRow("incomplete last record: complete ones listed")
        << true << 36 << "Read beyond end of file" << QStringList{"ALPHA", "BRAVO"};
    QTest::newRow("one stray byte") << true << 1 << "Read beyond end of file" << QStringList{"ALPHA", "BRAVO"};
  }

  void fillFromIndexFailures() {
    QFETCH(bool, fileExists);
    QFETCH(int, trailingBytes);
    QFETCH(QString, error);
    QFETCH(QStringList, listed);

    fb::test::TempDir dir;
    const std::string path = (dir.path() / "pldata.idx").string();
    if (fileExists) {
      ByteBuilder b;
      playerIndexRecord(b, "BRAVO", 1);
      playerIndexRecord(b, "ALPHA", 2);
      // The filler 0x05 would pass for the length of a five-letter name, so only the missing bytes
      // tell that the last record is incomplete.
      b.fill(static_cast<std::size_t>(trailingBytes), 0x05);
      fb::test::writeFile(path, b.bytes());
    }
    NameListBox list;
    list.setSorted(true);
    // This entry must be gone in every row, also when the file is missing: a failed fill must not
    // leave names from an earlier file to choose from.
    list.append("FROM AN EARLIER SHOWING", std::make_shared<fb::platform::TIndex>());
    list.finish();

    QString thrown;
    try {
      fb::platform::fillFromIndex(list, path, fb::IndexKind::Player);
    } catch (const fb::rt::IoError& e) {
      thrown = QString::fromUtf8(e.what());
    }
    QCOMPARE(thrown, error);
    // The file holds BRAVO before ALPHA, so the expected order shows that the list is sorted even
    // when the fill ends with an error.
    QCOMPARE(texts(list), listed);
  }

  void failedFillLeavesEarlierListsComplete() {
    // A window fills list A, then list B from a missing file: A is complete,
    // B is empty, and a list C after them keeps its earlier entries.
    fb::test::TempDir dir;
    ByteBuilder b;
    playerIndexRecord(b, "ALPHA", 1);
    fb::test::writeFile(dir.path() / "pldata.idx", b.bytes());
    NameListBox a, bList, c;
    for (NameListBox* list : {&a, &bList, &c}) {
      list->append("OLD", std::make_shared<fb::platform::TIndex>());
      list->finish();
    }
    // The second fill throws, which leaves the lambda before the third one starts. runGuarded
    // shows the error and returns false, so the caller can tell that the work was cut short.
    const bool ok = fb::platform::runGuarded([&] {
      fb::platform::fillFromIndex(a, (dir.path() / "pldata.idx").string(), fb::IndexKind::Player);
      fb::platform::fillFromIndex(bList, (dir.path() / "missing.idx").string(), fb::IndexKind::Player);
      fb::platform::fillFromIndex(c, (dir.path() / "pldata.idx").string(), fb::IndexKind::Player);
    });
    QVERIFY(!ok);
    QCOMPARE(texts(a), QStringList{"ALPHA"});
    QCOMPARE(bList.count(), 0);
    QCOMPARE(texts(c), QStringList{"OLD"});
    // One failure gives one error, with no second one for the list that was never reached.
    QCOMPARE(recorder.errors, QStringList{"File not found"});
  }

  // --- Messages and the error boundary ---------------------------------------

  void messagesAreRecorded() {
    fb::platform::showMessage("There is no savegame opened");
    fb::platform::showError("Disk full");
    // Plain messages and errors go to separate lists, so a test can tell which of the two calls
    // was made.
    QCOMPARE(recorder.messages, QStringList{"There is no savegame opened"});
    QCOMPARE(recorder.errors, QStringList{"Disk full"});
  }

  void realBoxesCarryTheirCaptionsAndIcons_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
#ifdef Q_OS_WIN
    const char* executable = "tst_platform.exe";
#else
    const char* executable = "tst_platform";
#endif
    QTest::newRow("plain message: the executable's name") << false << executable << int(QMessageBox::NoIcon);
    QTest::newRow("error box: the application title")
        << true << "HOLLOW PINE's Fieldbook v0.91b" << int(QMessageBox::Critical);
  }

  void realBoxesCarryTheirCaptionsAndIcons() {
    QFETCH(bool, error);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    fb::platform::setApplicationTitle("HOLLOW PINE's Fieldbook v0.91b");
    // The service is used directly, because the free functions end in the recorder during these
    // tests and would open no box.
    fb::platform::QtMessageService boxes;
    QString shownCaption, shownText, shownDetail;
    // NoIcon is 0, so starting from -1 makes the test fail if no box ever came up.
    int shownIcon = -1;
    QMessageBox::StandardButtons buttons;
    // This has to be set up before the box is shown, since the call that shows it returns only
    // after the click on Ok below.
    fb::test::whenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      shownCaption = box->windowTitle();
      shownText = box->text();
      shownDetail = box->detailedText();
      shownIcon = box->icon();
      buttons = box->standardButtons();  // the detailed text adds "Show Details..."
      box->button(QMessageBox::Ok)->click();
    });
    // The second argument is the path, which must appear as the detailed text and stay out of the
    // message itself.
    if (error) boxes.showError("Disk full", "/games/cm2/pldata1.svg");
    else boxes.showMessage("There is no savegame opened");
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(shownText, error ? QString("Disk full") : QString("There is no savegame opened"));
    QCOMPARE(shownDetail, error ? QString("/games/cm2/pldata1.svg") : QString());
    // The title belongs to the whole application, so it is cleared again for the tests that
    // follow.
    fb::platform::setApplicationTitle({});
  }

  void guardedClickShowsTheErrorAndGoesOn() {
    QPushButton button;
    int calls = 0;
    struct Receiver {
      int* calls;
      void click() {
        ++*calls;
        throw fb::rt::IoError(fb::rt::io_code::readBeyondEnd, "x.svg");
      }
    } receiver{&calls};
    QObject context;
    QObject::connect(&button, &QPushButton::clicked, &context,
                     [&] { fb::platform::runGuarded([&] { receiver.click(); }); });
    button.click();
    // The second click shows that the button still works after a handler has thrown, and that each
    // failure is reported.
    button.click();
    QCOMPARE(calls, 2);
    QCOMPARE(recorder.errors, (QStringList{"Read beyond end of file", "Read beyond end of file"}));
  }

  void connectClickPassesOrDropsSignalArguments() {
    Handlers handlers;
    QPushButton button;
    fb::platform::RadioGroup group("CM2 version", {"v1.56", "v2.00", "Italian"});
    // clicked() carries a bool that Button1Click does not take, so connectClick has to drop it.
    // itemClicked carries an index that rg_Click does take.
    fb::platform::connectClick(&button, &handlers, &Handlers::Button1Click);
    fb::platform::connectGuarded(&group, &fb::platform::RadioGroup::itemClicked, &handlers, &Handlers::rg_Click);
    button.click();
    // The third button is item 2, "Italian", and its index must arrive in the handler unchanged.
    group.findChildren<QAbstractButton*>().at(2)->click();
    QCOMPARE(handlers.clicks, 1);
    QCOMPARE(handlers.item, 2);
    // Code 42 has no text of its own and is shown by its number. The error also proves that
    // connectGuarded catches what the handler throws, while Button1Click adds none.
    QCOMPARE(recorder.errors, QStringList{"I/O error 42"});
  }

  void applicationCatchesExceptionsFromEvents() {
    // A handler connected without the guard fails inside a real mouse click:
    // the last line still shows the box, and counts the exception, which has
    // unwound through Qt's event code (LeakSanitizer sees Qt's event state
    // leak here; the windows' handlers never get this far).
    const int before = fb::platform::Application::exceptionsThroughQt();
    QPushButton button("Load");
    QObject::connect(&button, &QPushButton::clicked, [] { throw fb::rt::IoError(fb::rt::io_code::fileNotFound, "p"); });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The click has to be a delivered mouse event. button.click() would call the handler directly,
    // and the exception would come straight back into this test instead of reaching the
    // application.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(recorder.errors, QStringList{"File not found"});
    // The counter runs on through the whole process, so the test compares it with the value taken
    // at the start.
    QCOMPARE(fb::platform::Application::exceptionsThroughQt(), before + 1);
  }

  // --- Forms ---------------------------------------------------------------------

  void formCloseRunsOnceWhicheverWayItCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close()") << "close";
    QTest::newRow("reject()") << "reject";
    QTest::newRow("accept()") << "accept";
    QTest::newRow("Escape") << "escape";
  }

  void formCloseRunsOnceWhicheverWayItCloses() {
    QFETCH(QString, how);
    CountingForm form;
    form.setClientSize(200, 100);
    // showModal() returns only when the form closes, so the closing has to be arranged before it
    // is called.
    fb::test::whenModalShown([&](QWidget*) {
      if (how == "close") form.close();
      if (how == "reject") form.reject();
      if (how == "accept") form.accept();
      if (how == "escape") QTest::keyClick(&form, Qt::Key_Escape);
    });
    form.showModal();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.shows, 1);
    // Each of the four ways must reach closeEvent exactly once. A window's closing work hangs on
    // that event, so a way that misses it would skip the work, and a second event would do it
    // twice.
    QCOMPARE(form.closes, 1);
    // The size set before the showing must still be there, so neither showing nor closing may lay
    // the form out anew.
    QCOMPARE(form.size(), QSize(200, 100));
  }

  void formTheUserCannotClose() {
    CountingForm form;
    // This stops the user's ways of closing, Escape and the close box, but not hide() from code,
    // which is how such a form is taken away.
    form.setUserClosable(false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    // close() on the window handle goes the way of a close request from the window system and
    // returns false when the form refuses it.
    QVERIFY(!form.windowHandle()->close());  // the close box
    QVERIFY(form.isVisible());
    form.hide();
    QVERIFY(!form.isVisible());
  }

  void formIsCentredOnTheScreen() {
    fb::platform::Form form;
    form.setClientSize(300, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The available area leaves out the taskbar and the like, so the centre may differ from that
    // of the whole screen.
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    // The frame with its title bar is what gets centred, not the client area. The distances across
    // and down are added, and up to 2 pixels are allowed for rounding.
    QVERIFY((form.frameGeometry().center() - screenCentre).manhattanLength() <= 2);
  }

  // --- Small controls ----------------------------------------------------------

  void gaugeAdvanceStopsAt100() {
    fb::platform::Gauge gauge;
    fb::platform::GaugeProgress progress(gauge);
    // Loading calls advance() without knowing where the gauge stands, so the steps past 100 have
    // to be ignored rather than overflow the range.
    for (int i = 0; i < 150; ++i) progress.advance();
    QCOMPARE(gauge.value(), 100);
    QCOMPARE(gauge.text(), QString("100%"));
    // The limit must not lock the gauge: it can be set back to 0 for the next run.
    gauge.setProgress(0);
    QCOMPARE(gauge.text(), QString("0%"));
  }

  void gaugeFillsInTheActiveColourInAnInactiveWindow() {
    // Progress windows never take the focus; their bars must not turn grey.
    QWidget window;
    auto* gauge = new fb::platform::Gauge(&window);
    QPalette palette = gauge->palette();
    // The two groups get clearly different colours, so one pixel of the bar tells which group was
    // used for painting.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
    gauge->setPalette(palette);
    gauge->setGeometry(0, 0, 200, 22);
    // Half of 200 pixels is filled, up to about x = 100. The pixel read below at x = 10 lies well
    // inside the bar and away from its middle.
    gauge->setProgress(50);
    window.show();
    QWidget active;
    active.show();
    // A second window has to take the activation, as a window that is alone might stay active and
    // the test would prove nothing.
    QApplication::setActiveWindow(&active);
    QTRY_VERIFY(!window.isActiveWindow());
    // This makes sure that the gauge really is in the inactive state before its colour is read.
    QCOMPARE(gauge->palette().currentColorGroup(), QPalette::Inactive);
    QCOMPARE(gauge->grab().toImage().pixelColor(10, 11), QColor(0x30, 0x8C, 0xC6));
  }

  void radioGroupItemIndex() {
    fb::platform::RadioGroup group("CM2 version", {"v1.56", "v2.00", "Italian"});
    // A new group has no selection, which reads as -1 and not as item 0.
    QCOMPARE(group.itemIndex(), -1);
    group.setItemIndex(1);
    QCOMPARE(group.selectedText(), QString("v2.00"));
    // Setting -1 must clear the selection even though radio buttons normally keep one checked, and
    // the group has to accept a new choice afterwards.
    group.setItemIndex(-1);
    QCOMPARE(group.itemIndex(), -1);
    QCOMPARE(group.selectedText(), QString());
    group.setItemIndex(2);
    QCOMPARE(group.itemIndex(), 2);
  }

  void colorShapeTellsTheButton() {
    fb::platform::ColorShape shape;
    shape.resize(30, 20);
    QList<Qt::MouseButton> buttons;
    QObject::connect(&shape, &fb::platform::ColorShape::mouseDown, [&](Qt::MouseButton b) { buttons << b; });
    // The right button comes first, so a shape that always reported the left one would fail.
    QTest::mousePress(&shape, Qt::RightButton);
    QTest::mousePress(&shape, Qt::LeftButton);
    QCOMPARE(buttons, (QList<Qt::MouseButton>{Qt::RightButton, Qt::LeftButton}));
  }

  void directoryListJumpsByTypedLetters() {
    fb::test::TempDir dir;
    for (const char* name : {"alpha", "beta", "cm2", "cm2 backup", "Cup"})
      std::filesystem::create_directories(dir.path() / name);
    fb::platform::DirectoryList list;
    QVERIFY(list.setDirectory(QString::fromStdString(dir.path().string())));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The rows may carry blanks around the folder name, so the text is trimmed before it is
    // compared.
    const auto current = [&list] { return list.currentItem()->text().trimmed(); };
    QTest::keyClicks(&list, "c");
    QCOMPARE(current(), QString("cm2"));
    QTest::keyClicks(&list, "c");  // the same letter again: the next name with it
    QCOMPARE(current(), QString("cm2 backup"));
    // The search goes on to "Cup", so it ignores case as the sorting of the list does.
    QTest::keyClicks(&list, "c");
    QCOMPARE(current(), QString("Cup"));
    // Letters typed within the keyboard interval belong to one search. The pause ends the search
    // for "c", so that "be" starts a new one.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&list, "be");  // letters in a row spell a name
    QCOMPARE(current(), QString("beta"));
  }

  void nameListRowsAreOneLineTallInEveryStyle() {
    // Fusion's rows are what the list boxes' heights were made for; other
    // styles (windowsvista) pad them.
    std::vector<std::unique_ptr<QStyle>> styles;  // outlive the list
    // Fusion is created first and gives the measure, then each style the platform offers is
    // compared with it, Fusion included.
    styles.emplace_back(QStyleFactory::create("Fusion"));
    for (const QString& key : QStyleFactory::keys()) styles.emplace_back(QStyleFactory::create(key));
    NameListBox list;
    list.append("Jörg Jägermeister", std::make_shared<fb::platform::TIndex>());
    list.finish();
    // setStyle() does not take ownership, so the vector keeps the styles alive. It is declared
    // before the list and therefore destroyed after it.
    list.setStyle(styles.front().get());
    const int fusionRow = list.sizeHintForRow(0);
    QVERIFY(fusionRow > 0);
    for (const auto& style : styles) {
      list.setStyle(style.get());
      // The style's name goes into the failure text, because the set of styles differs from one
      // system to another.
      QVERIFY2(list.sizeHintForRow(0) == fusionRow, qPrintable(style->name()));
    }
  }

  void pathStepsGoFromTheRootToTheDirectory_data() {
    using fb::platform::PathSyntax;
    QTest::addColumn<QString>("directory");
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("paths");
    // The names are for display and the paths for use: the root is shown as "C:\" but its path is
    // "C:/", and each later path is the one before it with the next name added.
    QTest::newRow("drive folder") << QString("C:\\Users\\Jörg\\Spiele\\CM2 Sæson 96") << PathSyntax::Windows
                                  << QStringList{"C:\\", "Users", "Jörg", "Spiele", "CM2 Sæson 96"}
                                  << QStringList{"C:/", "C:/Users", "C:/Users/Jörg", "C:/Users/Jörg/Spiele",
                                                 "C:/Users/Jörg/Spiele/CM2 Sæson 96"};
    QTest::newRow("drive root") << QString("C:\\") << PathSyntax::Windows << QStringList{"C:\\"} << QStringList{"C:/"};
    // Server and share together are the root: "\\server" alone is no folder.
    QTest::newRow("UNC share") << QString("\\\\server\\share\\CM2") << PathSyntax::Windows
                               << QStringList{"\\\\server\\share", "CM2"}
                               << QStringList{"//server/share", "//server/share/CM2"};
    // Forward slashes are accepted as input too, and the root is still shown with backslashes.
    QTest::newRow("UNC root") << QString("//server/share") << PathSyntax::Windows << QStringList{"\\\\server\\share"}
                              << QStringList{"//server/share"};
    QTest::newRow("POSIX") << QString("/home/x/cm2") << PathSyntax::Posix << QStringList{"/", "home", "x", "cm2"}
                           << QStringList{"/", "/home", "/home/x", "/home/x/cm2"};
    // On POSIX a backslash is part of a folder's name.
    QTest::newRow("POSIX backslash") << QString("/srv/a\\b") << PathSyntax::Posix << QStringList{"/", "srv", "a\\b"}
                                     << QStringList{"/", "/srv", "/srv/a\\b"};
  }

  void pathStepsGoFromTheRootToTheDirectory() {
    QFETCH(QString, directory);
    QFETCH(fb::platform::PathSyntax, syntax);
    QFETCH(QStringList, names);
    QFETCH(QStringList, paths);
    QStringList gotNames, gotPaths;
    // The steps come root first, and the last path is the directory itself, so a list can show
    // them from top to bottom.
    for (const fb::platform::PathStep& step : fb::platform::pathSteps(directory, syntax)) {
      gotNames << step.name;
      gotPaths << step.path;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotPaths, paths);
  }

  void choosingADriveMovesTheDirectoryListToItsRoot() {
    fb::test::TempDir dir;
    fb::platform::DirectoryList list;
    fb::platform::DriveList drives;
    drives.setDirectoryList(&list);
    const QString base = QString::fromStdString(dir.path().string());
    QVERIFY(list.setDirectory(base));
#ifdef Q_OS_WIN
    const QString root = base.left(3);  // "C:\", as Windows writes it
#else
    const QString root = "/";
#endif
    // The drive list follows the directory list once the two are linked, so it already shows the
    // root of the temporary directory.
    QCOMPARE(drives.currentText(), root);
    // activated() is sent by hand because Qt sends it only for a choice by the user. The drive
    // chosen is the current one, which must still take the list from the subfolder to the root.
    emit drives.activated(drives.currentIndex());
    QCOMPARE(list.directory(), root);
    QCOMPARE(list.item(0)->text(), root);
  }

  void directoryListMovesAndRefusesMissingDirectories() {
    fb::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "CM2" / "Games");
    std::filesystem::create_directories(dir.path() / "alpha");
    fb::platform::DirectoryList list;
    fb::platform::DriveList drives;
    drives.setDirectoryList(&list);
    const QString base = QString::fromStdString(dir.path().string());
    QVERIFY(list.setDirectory(base));
    QCOMPARE(list.directory(), base);
    // The subdirectories stand below the rows of the path, so they are looked up from the end.
    // "alpha" comes before "CM2" only if case is ignored, as a capital C has a lower code than a
    // small a.
    QCOMPARE(list.item(list.count() - 2)->text().trimmed(), QString("alpha"));  // subdirectories, case ignored
    QCOMPARE(list.item(list.count() - 1)->text().trimmed(), QString("CM2"));
    // A directory that does not exist gives false, and the list keeps the one it had.
    QVERIFY(!list.setDirectory(base + "/nowhere"));
    QCOMPARE(list.directory(), base);
    // The slash at the end has to be dropped, since directory() is compared with the path without
    // it.
    QVERIFY(list.setDirectory(base + "/CM2/"));
    // The list reports the system's own separators: "C:\\...\\CM2" on Windows.
    const QString cm2 = base + QDir::separator() + "CM2";
    QCOMPARE(list.directory(), cm2);
#ifdef Q_OS_WIN
    QCOMPARE(drives.drive(), base.left(3));
#else
    QCOMPARE(drives.drive(), QString("/"));
#endif

    // Enter opens the current entry, and only that.
    QVERIFY(list.setDirectory(base));
    list.setCurrentRow(list.count() - 1);  // "CM2"
    // The event is built by hand so that its accepted flag can be read after delivery. An accepted
    // key does not travel on to the parent, where it could press a dialog's default button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&list, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(list.directory(), cm2);
  }

private:
  /// Handlers with and without the signal's argument.
  struct Handlers : QObject {
    int clicks = 0;
    // The start value -1 is no valid index, so it shows when the handler was not called.
    int item = -1;
    void Button1Click() { ++clicks; }
    void rg_Click(int index) {
      // The index is stored before the throw, so the test can check both the argument and the
      // error.
      item = index;
      throw fb::rt::IoError(42, "x");
    }
  };

  // While this member exists, messages and errors are recorded here instead of opening boxes that
  // would stop the tests. init() empties it before each test.
  fb::test::MessageRecorder recorder;
};

FIELDBOOK_GUI_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
