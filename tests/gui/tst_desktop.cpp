// What a user of a Linux desktop expects of the windows: name drop-downs that
// show there is more to scroll, Alt+F opening File, whole names as tooltips,
// money without thousands separators, Tab landing on the checked radio item,
// the program's name on the task list, sharp pictures on a scaled desktop and
// hidden folders in the directory lists.
//
// The program runs at QT_SCALE_FACTOR=2 (unless the environment sets another
// factor), so the pictures are checked at two device pixels per pixel.

#include "gui/support/AppFixture.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"

#include "FieldbookVersion.h"
#include "app/ApplicationForms.h"
#include "app/DesktopIdentity.h"
#include "platform/Controls.h"
#include "platform/DirectoryList.h"
#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "windows/TAboutForm.h"
#include "windows/TMainForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QVBoxLayout>

#include <climits>
#include <filesystem>
#include <memory>

using fb::test::control;

namespace {

/// The menu of the menu bar that is open, nullptr for none.
QMenu* openMenu() {
  for (QAction* action : control<QMenuBar>(MainForm, "MainMenu1")->actions()) {
    if (action->menu() && action->menu()->isVisible()) return action->menu();
  }
  return nullptr;
}

void pressAltF() { QTest::keyClick(MainForm, Qt::Key_F, Qt::AltModifier); }

void closeMenus() {
  while (QMenu* menu = openMenu()) {
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::qWait(10);
  }
  // One more Escape leaves the menu bar's keyboard mode.
  QTest::keyClick(control<QMenuBar>(MainForm, "MainMenu1"), Qt::Key_Escape);
  // The offscreen platform has no window manager to give the focus back.
  QApplication::setActiveWindow(MainForm);
  QVERIFY(QTest::qWaitForWindowActive(MainForm));
}

}  // namespace

class TestDesktop : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { app = std::make_unique<fb::test::AppFixture>(); }
  void cleanupTestCase() { app.reset(); }

  void nameDropDownShowsItsScrollBar() {
    fb::platform::NameComboBox combo;
    for (int i = 0; i < 600; ++i)
      combo.append(QStringLiteral("Team %1").arg(i),
                   std::make_shared<fb::platform::TIndex>(fb::platform::TIndex{static_cast<std::uint16_t>(i)}));
    combo.finish();
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    QTRY_VERIFY(combo.view()->isVisible());
    QScrollBar* bar = combo.view()->verticalScrollBar();
    QVERIFY2(bar->isVisible(), "600 entries in a popup of a few rows need a scroll bar");
    QCOMPARE(bar->maximum() > 0, true);
    QVERIFY(fb::test::saveScreenshot(combo.view()->window(), "name-drop-down-open.png"));
    combo.hidePopup();
  }

  void altFOpensFileAfterTheMenuBarWasClosed() {
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    for (int round = 0; round < 4; ++round) {
      pressAltF();
      QTRY_VERIFY(openMenu() != nullptr);
      QCOMPARE(openMenu(), control<QMenu>(MainForm, "File1"));
      closeMenus();
      QTRY_VERIFY(openMenu() == nullptr);
    }
    // Fun stays reachable: Alt+F again while File is open.
    pressAltF();
    QTRY_COMPARE(openMenu(), control<QMenu>(MainForm, "File1"));
    QTest::keyClick(control<QMenu>(MainForm, "File1"), Qt::Key_F, Qt::AltModifier);
    QTRY_COMPARE(openMenu(), control<QMenu>(MainForm, "Fun1"));
    QTRY_VERIFY(!control<QMenu>(MainForm, "File1")->isVisible());
    QTest::keyClick(control<QMenu>(MainForm, "Fun1"), Qt::Key_F, Qt::AltModifier);
    QTRY_COMPARE(openMenu(), control<QMenu>(MainForm, "File1"));
    // "Alt+F, O" opens the Open dialog's item.
    QCOMPARE(control<QMenu>(MainForm, "File1")->activeAction(), control<QAction>(MainForm, "Open1"));
    closeMenus();
    MainForm->hide();
  }

  void nameListTooltipHoldsTheWholeName() {
    fb::platform::NameListBox list;
    const QString name = QStringLiteral("Alessandro Bartolomeo Castelli");  // 30 letters
    list.append(name, std::make_shared<fb::platform::TIndex>());
    list.finish();
    QCOMPARE(list.model()->index(0, 0).data(Qt::ToolTipRole).toString(), name);
  }

  void moneyShowsNoThousandsSeparators_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("lowest") << INT_MIN << "-2147483648";
    QTest::newRow("highest") << INT_MAX << "2147483647";
    QTest::newRow("minus a million") << -1000000 << "-1000000";
    QTest::newRow("a thousand") << 1000 << "1000";
  }
  void moneyShowsNoThousandsSeparators() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // a locale with separators
    fb::platform::SpinEdit edit;
    edit.setRange(0, 0);
    edit.setValue(value);
    QCOMPARE(edit.text(), text);
    // The shown text reads back as the same value.
    edit.setValue(0);
    edit.findChild<QLineEdit*>()->setText(text);
    edit.interpretText();
    QCOMPARE(edit.value(), value);
    QLocale::setDefault(QLocale::c());
  }

  void tabIntoARadioGroupLandsOnTheCheckedItem_data() {
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("focused");
    QTest::newRow("third checked") << 2 << "item2";
    QTest::newRow("first checked") << 0 << "item0";
    QTest::newRow("none checked") << -1 << "item0";
  }
  void tabIntoARadioGroupLandsOnTheCheckedItem() {
    QFETCH(int, checked);
    QFETCH(QString, focused);
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* group = new fb::platform::RadioGroup("CM2 version", {"v1.56", "v2.00", "Italian"}, &window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(group);
    layout->addWidget(after);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A check from code, after the first item had the focus once.
    group->findChild<QWidget*>("item0")->setFocus();
    group->setItemIndex(1);
    group->setItemIndex(checked);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);

    // The arrows still move through the group, and the tab stop follows.
    group->setItemIndex(2);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("item1"));
    QCOMPARE(group->itemIndex(), 1);
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("item1"));
  }

  void programIsNamedByTheApplicationTitle() {
    QCOMPARE(MainForm->windowIconText(), QString("HOLLOW PINE's Fieldbook v" FIELDBOOK_VERSION));
    setDesktopIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(desktopEntryName));
    QVERIFY(QString::fromLatin1(desktopEntryName).count('.') >= 2);  // reverse-DNS, as the desktop entry's file
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.actualSize(QSize(256, 256)), QSize(256, 256));
    QCOMPARE(icon.actualSize(QSize(16, 16)), QSize(16, 16));
  }

  void windowsShowTheProgramsVersion_data() {
    QTest::addColumn<QWidget*>("window");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("main window") << static_cast<QWidget*>(MainForm) << QByteArray("Label2")
                                 << QString("Fieldbook  v" FIELDBOOK_VERSION);
    QTest::newRow("About box") << static_cast<QWidget*>(AboutForm) << QByteArray("Version")
                               << QString("Version " FIELDBOOK_VERSION);
  }

  void windowsShowTheProgramsVersion() {
    QFETCH(QWidget*, window);
    QFETCH(QByteArray, label);
    QFETCH(QString, text);
    QCOMPARE(control<QLabel>(window, label.constData())->text(), text);
  }

  void picturesHaveTheScreensPixelDensity() {
    const qreal ratio = qApp->devicePixelRatio();
    QVERIFY2(ratio >= 2, "the test program runs at QT_SCALE_FACTOR=2");
    const QPixmap banner = control<QLabel>(MainForm, "Image1")->pixmap();
    QCOMPARE(banner.devicePixelRatio(), ratio);
    QCOMPARE(banner.deviceIndependentSize().toSize(), control<QLabel>(MainForm, "Image1")->size());
    const QPixmap icon = control<QLabel>(AboutForm, "ProgramIcon")->pixmap();
    QCOMPARE(icon.devicePixelRatio(), ratio);
    QCOMPARE(icon.size(), QSize(32, 32) * ratio);
    // Drawn at full density: a thin line is as thin in device pixels as the
    // 1x one, so the 2x picture is not an enlarged 1x one.
    const QImage sharp = programIcon(32, ratio).toImage();
    const QImage plain = programIcon(32, 1.0).toImage();
    QCOMPARE(sharp.pixelColor(0, 0).alpha(), 0);  // the rounded corner
    QCOMPARE(plain.pixelColor(16, 16), sharp.pixelColor(static_cast<int>(16 * ratio), static_cast<int>(16 * ratio)));
    QVERIFY(sharp != plain.scaled(sharp.size()));
  }

  void directoryListShowsHiddenFolders() {
    fb::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / ".wine");
    std::filesystem::create_directories(dir.path() / "games");
    fb::platform::DirectoryList list;
    QVERIFY(list.setDirectory(QString::fromStdString(dir.path().string())));
    QCOMPARE(list.item(list.count() - 2)->text().trimmed(), QString(".wine"));
    QCOMPARE(list.item(list.count() - 1)->text().trimmed(), QString("games"));
  }

private:
  std::unique_ptr<fb::test::AppFixture> app;
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  fb::platform::Application app(argc, argv);
  TestDesktop test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
