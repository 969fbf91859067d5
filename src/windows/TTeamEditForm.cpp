/*
 * Edits one team record of the open savegame. Choosing a name in ComboBox1 runs ComboBox1Change,
 * which looks up the record's position, reads the record and passes its values to showValues. Save
 * collects the controls again with shownValues and writes them inside guardedWrite. loadedTeam_
 * and loadedBlock_ tie the two together: the first tells whose values are on screen, the second
 * what the file held when they were read. The General and Financial spin edits register in
 * fieldEdits_ as they are built, so loading and saving go through one list, while the two typed
 * lists and the four swatches are handled separately.
 */
#include "windows/TTeamEditForm.h"

#include "savegame/SavegameContext.h"
#include "editors/EditorRanges.h"
#include "platform/Controls.h"
#include "platform/EditorControls.h"
#include "platform/ErrorBoundary.h"
#include "platform/GameText.h"
#include "platform/WriteGuard.h"
#include "savegame/RecordCheck.h"
#include "platform/IndexLists.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "platform/Pictures.h"
#include "platform/SpinEdit.h"
#include "savegame/IndexFiles.h"
#include "savegame/TeamLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fb::platform::ColorShape;
using fb::platform::named;
using fb::platform::SpinEdit;

TTeamEditForm* TeamEditForm = nullptr;

namespace {

/// The swatch's current colour code lives in its integer tag, as the old
/// shapes kept it.
constexpr const char* tagProperty = "tag";

/// A Windows colour value 0x00BBGGRR.
QColor windowsColor(std::uint32_t value) {
  // The lowest byte is red, the reverse of the usual RRGGBB order. For example 0x00204080 gives
  // red 0x80 = 128, green 0x40 = 64 and blue 0x20 = 32; the top byte is ignored.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

/// The label the team schema gives @p field.
QString fieldLabel(const fb::Field& field) { return fb::platform::fieldLabel(fb::team::schemaFields, field.name); }

/// A spin edit with the range the team schema gives @p field; it joins
/// @p fieldEdits, which Load and Save go through.
SpinEdit* tableSpinEdit(std::vector<std::pair<SpinEdit*, fb::Field>>& fieldEdits, QWidget* parent, const char* name,
                        const fb::Field& field) {
  // The range table must know the field: the result is unwrapped with value(), and there is no
  // default range to fall back on.
  auto* edit =
      fb::platform::rangedSpinEdit(parent, name, fb::controlRange(fb::editor_ranges::team, field.name).value());
  // Registering here is what makes a control take part in showValues and shownValues. A spin edit
  // created any other way would show nothing after a load and be missing from a save.
  fieldEdits.emplace_back(edit, field);
  return edit;
}

/// A list whose edit part shows the entry's text; Save takes the entry whose
/// text it shows, and leaves the byte as it is when the text matches none.
QComboBox* typedList(QWidget* parent, const char* name, std::span<const std::string_view> texts) {
  return fb::platform::valueList(parent, name, texts, fb::platform::ListEditing::Typed);
}

/// "=" on a small picture: the copy from "Stadium" to "Seaters".
QIcon equalPicture() {
  // Two black bars, each 10 wide and 2 high, on a 16 by 16 picture. They are drawn in code, so the
  // button needs no image file.
  return fb::platform::drawnIcon(QSize(16, 16), [](QPainter& painter) {
    painter.fillRect(3, 4, 10, 2, Qt::black);
    painter.fillRect(3, 10, 10, 2, Qt::black);
  });
}

/// The fill of a swatch whose code has no shirt colour.
const QColor noShirtColor = Qt::transparent;

/// A swatch that marks "no shirt colour" (an empty fill) with a question mark,
/// so it cannot pass for white.
class ShirtSwatch final : public ColorShape {
public:
  using ColorShape::ColorShape;

protected:
  void paintEvent(QPaintEvent* event) override {
    // The base class paints first, so the question mark lies on top of the fill and not under it.
    ColorShape::paintEvent(event);
    // The test compares with the same constant that setColorCode assigns. Black is not mistaken
    // for it, since Qt::transparent differs from opaque black in its alpha value.
    if (brushColor() != noShirtColor) return;
    QPainter painter(this);
    QFont mark = font();
    // The mark scales with the swatch: at the fixed height of 64 the font is 64 / 3 = 21 pixels
    // high.
    mark.setPixelSize(height() / 3);
    painter.setFont(mark);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
  }
};

/// The three buttons a swatch answers to; any other (a mouse's side buttons)
/// leaves it as it is.
std::optional<fb::MouseButton> colorStepButton(Qt::MouseButton button) {
  // Translates Qt's button into the one nextColorCode takes. An empty result makes stepColor
  // return before it touches the swatch.
  switch (button) {
    case Qt::LeftButton: return fb::MouseButton::Left;
    case Qt::RightButton: return fb::MouseButton::Right;
    case Qt::MiddleButton: return fb::MouseButton::Middle;
    default: return std::nullopt;
  }
}

}  // namespace

// Builds the controls first and connects them last. The page functions set the member pointers
// that the connections use, so they have to run before the block at the end.
TTeamEditForm::TTeamEditForm(QWidget* parent) : Form(parent) {
  setObjectName(QStringLiteral("TeamEditForm"));
  setCaption(QStringLiteral("UBRA TeamEditor"));
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setClientSize(560, 375);

  lbl_title = named(new QLabel(QStringLiteral("TeamEditor"), this), "lbl_title");
  lbl_title->setFont(fb::platform::titleFont(28));

  ComboBox1 = named(new fb::platform::NameComboBox(this), "ComboBox1");
  // In a sorted list the row of a name is not its record number. The handlers therefore ask for
  // selectedRecordNumber and do not calculate with the row.
  ComboBox1->setSorted(true);
  ComboBox1->setMinimumWidth(300);
  Button1 = named(new QPushButton(QStringLiteral("Save"), this), "Button1");

  tnb_team = named(new QTabWidget(this), "tnb_team");
  tnb_team->addTab(createGeneralPage(), QStringLiteral("General"));
  tnb_team->addTab(createFinancialPage(), QStringLiteral("Financial"));
  tnb_team->addTab(createShirtsPage(), QStringLiteral("Shirts"));

  auto* top = new QHBoxLayout;
  top->addWidget(ComboBox1);
  top->addWidget(Button1);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbl_title);
  layout->addLayout(top);
  layout->addWidget(tnb_team, 1);

  using fb::platform::connectClick;
  using fb::platform::connectGuarded;
  // Connected only after the widgets exist, so nothing that happens while they are built can start
  // a load or a recolouring. The swatches report which mouse button was pressed, which is why they
  // use mouseDown and not a click.
  connectGuarded(ComboBox1, &QComboBox::currentIndexChanged, this, &TTeamEditForm::ComboBox1Change);
  connectClick(Button1, this, &TTeamEditForm::Button1Click);
  connectClick(sb_equal, this, &TTeamEditForm::sb_equalClick);
  connectClick(bt_calc, this, &TTeamEditForm::bt_calcClick);
  connectGuarded(ShapeH1, &ColorShape::mouseDown, this, &TTeamEditForm::ShapeH1MouseDown);
  connectGuarded(ShapeH2, &ColorShape::mouseDown, this, &TTeamEditForm::ShapeH2MouseDown);
  connectGuarded(ShapeO1, &ColorShape::mouseDown, this, &TTeamEditForm::ShapeO1MouseDown);
  connectGuarded(ShapeO2, &ColorShape::mouseDown, this, &TTeamEditForm::ShapeO2MouseDown);
}

// ---------------------------------------------------------------------------
// Pages

QWidget* TTeamEditForm::createGeneralPage() {
  // The page has no parent yet; addTab in the constructor hands it to the tab widget, and the
  // controls belong to the page.
  auto* page = named(new QWidget, "General");
  se_pop = tableSpinEdit(fieldEdits_, page, "se_pop", fb::team::popularity);
  se_pop->setToolTip(QStringLiteral("Popularity means : how gladly a player will come to your club !"));
  se_flex = tableSpinEdit(fieldEdits_, page, "se_flex", fb::team::flexibility);
  se_flex->setToolTip(
      QStringLiteral("Flexibility means : how good will your team respond when you change your system etc."));
  se_sup = tableSpinEdit(fieldEdits_, page, "se_sup", fb::team::supporters);
  se_sup->setToolTip(
      QStringLiteral("Number for supporters of your club, 10 = low 200 means : stadium has no seats left !"));
  se_std = tableSpinEdit(fieldEdits_, page, "se_std", fb::team::stadiumCapacity);
  sb_equal = named(new QToolButton(page), "sb_equal");
  sb_equal->setIcon(equalPicture());
  sb_equal->setFixedSize(24, 22);
  se_sit = tableSpinEdit(fieldEdits_, page, "se_sit", fb::team::seaters);
  // The two lists do not join fieldEdits_. A further list would need its own line in both
  // showValues and shownValues.
  cbx_form = typedList(page, "cbx_form", fb::team::FormationList);
  cbx_style = typedList(page, "cbx_style", fb::team::StyleList);

  auto* grid = new QGridLayout(page);
  grid->setColumnMinimumWidth(2, 40);
  // Places a label and its control in neighbouring columns. The left group uses columns 0 and 1,
  // the right group 3 and 4, and column 2 is the gap between them.
  const auto row = [&](int at, int column, const fb::Field& field, QWidget* control) {
    grid->addWidget(new QLabel(fieldLabel(field), page), at, column);
    grid->addWidget(control, at, column + 1);
  };
  row(0, 0, fb::team::popularity, se_pop);
  row(1, 0, fb::team::flexibility, se_flex);
  row(2, 0, fb::team::supporters, se_sup);
  row(0, 3, fb::team::stadiumCapacity, se_std);
  // The copy button takes the free row between the capacity in row 0 and the seaters in row 2, so
  // it stands between the two values it links.
  grid->addWidget(sb_equal, 1, 4, Qt::AlignLeft);
  row(2, 3, fb::team::seaters, se_sit);
  row(3, 3, fb::team::formation, cbx_form);
  row(4, 3, fb::team::style, cbx_style);
  // Row 5 and column 5 hold nothing. They take up the spare space, so the controls stay together
  // at the top left.
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(5, 1);
  return page;
}

// All spin edits are created before the grid is filled, because incomeEdits and expenditureEdits
// return the member pointers as they are at the time of the call; called earlier, they would hand
// null pointers to the grid.
QWidget* TTeamEditForm::createFinancialPage() {
  auto* page = named(new QWidget, "Financial");
  se_money1 = tableSpinEdit(fieldEdits_, page, "se_money1", fb::team::startingBalance);
  se_incom1 = tableSpinEdit(fieldEdits_, page, "se_incom1", fb::team::seasonTickets);
  se_incom2 = tableSpinEdit(fieldEdits_, page, "se_incom2", fb::team::gateReceipts);
  se_incom3 = tableSpinEdit(fieldEdits_, page, "se_incom3", fb::team::tvPrizes);
  se_incom4 = tableSpinEdit(fieldEdits_, page, "se_incom4", fb::team::playerSales);
  se_incom5 = tableSpinEdit(fieldEdits_, page, "se_incom5", fb::team::otherIncome);
  se_expend1 = tableSpinEdit(fieldEdits_, page, "se_expend1", fb::team::playerWages);
  se_expend2 = tableSpinEdit(fieldEdits_, page, "se_expend2", fb::team::playerBonuses);
  se_expend3 = tableSpinEdit(fieldEdits_, page, "se_expend3", fb::team::playerPurchases);
  se_expend4 = tableSpinEdit(fieldEdits_, page, "se_expend4", fb::team::otherCosts);
  bt_calc = named(new QPushButton(QStringLiteral("Calculate"), page), "bt_calc");
  // Makes a box for a calculated figure. It is read-only and disabled, so it takes neither text
  // nor focus, and shownValues does not read it.
  const auto resultBox = [&](const char* name) {
    auto* box = named(new QLineEdit(page), name);
    box->setReadOnly(true);
    box->setEnabled(false);
    // Disabled, the result would be grey on grey; it reads as a read-only field.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Window));
    box->setPalette(palette);
    return box;
  };
  eb_profit = resultBox("eb_profit");
  eb_balance = resultBox("eb_balance");

  auto* grid = new QGridLayout(page);
  const auto row = [&](int at, int column, const QString& text, QWidget* control) {
    grid->addWidget(new QLabel(text, page), at, column);
    grid->addWidget(control, at, column + 1);
  };
  row(0, 0, fieldLabel(fb::team::startingBalance), se_money1);
  auto* income = new QLabel(QStringLiteral("Income"), page);
  auto* expenditure = new QLabel(QStringLiteral("Expenditure"), page);
  QFont heading = income->font();
  heading.setBold(true);
  income->setFont(heading);
  expenditure->setFont(heading);
  grid->addWidget(income, 1, 1);
  grid->addWidget(expenditure, 1, 4);
  // Field and control are paired by index, so incomeFields and incomeEdits must keep the same
  // order and incomeFields may not exceed the five controls. Entry 0 lands in row 2, below the
  // headings, and entry 4 in row 6.
  for (std::size_t i = 0; i < fb::team::incomeFields.size(); ++i)
    row(static_cast<int>(2 + i), 0, fieldLabel(fb::team::incomeFields[i]), incomeEdits()[i]);
  // The same pairing for the four expenditure controls, which fill rows 2 to 5 on the right.
  for (std::size_t i = 0; i < fb::team::expenditureFields.size(); ++i)
    row(static_cast<int>(2 + i), 3, fieldLabel(fb::team::expenditureFields[i]), expenditureEdits()[i]);
  grid->setColumnMinimumWidth(2, 24);
  // Row 7 is the first one below the five income rows, so the button and the profit share a line.
  grid->addWidget(bt_calc, 7, 0);
  row(7, 3, QStringLiteral("Profit"), eb_profit);
  row(8, 3, QStringLiteral("Current balance"), eb_balance);
  grid->setRowStretch(9, 1);
  return page;
}

QWidget* TTeamEditForm::createShirtsPage() {
  auto* page = named(new QWidget, "Shirts");
  const auto shape = [&](const char* name) {
    auto* swatch = named(new ShirtSwatch(page), name);
    swatch->setFixedSize(96, 64);
    return swatch;
  };
  ShapeH1 = shape("ShapeH1");
  ShapeH2 = shape("ShapeH2");
  ShapeO1 = shape("ShapeO1");
  ShapeO2 = shape("ShapeO2");
  // Gives each swatch a code before a team is loaded. "Calculate" can be pressed at that point and
  // reads the swatches too, and without the property toInt would return 0. All four pointers must
  // be set before this loop.
  for (ColorShape* swatch : colorShapes()) setColorCode(swatch, fb::team::firstColorCode);

  auto* grid = new QGridLayout(page);
  // Swatch i stands under the label of colour field i, so a column shows the colour that
  // showValues and shownValues exchange with that same field.
  for (std::size_t i = 0; i < fb::team::shirtColorFields.size(); ++i) {
    const int at = static_cast<int>(i);
    grid->addWidget(new QLabel(fieldLabel(fb::team::shirtColorFields[i]), page), 0, at, Qt::AlignHCenter);
    grid->addWidget(colorShapes()[i], 1, at, Qt::AlignHCenter);
  }
  grid->setRowStretch(2, 1);
  return page;
}

// The order must match fb::team::incomeFields, since callers pair the two by index. Swapping two
// entries would put a control beside another field's label.
std::array<SpinEdit*, 5> TTeamEditForm::incomeEdits() const {
  return {se_incom1, se_incom2, se_incom3, se_incom4, se_incom5};
}
// Follows the order of fb::team::expenditureFields for the same reason.
std::array<SpinEdit*, 4> TTeamEditForm::expenditureEdits() const {
  return {se_expend1, se_expend2, se_expend3, se_expend4};
}
// Follows fb::team::shirtColorFields. Here a wrong order would do more than mislabel: loading and
// saving use this array, so colours would reach the wrong fields.
std::array<ColorShape*, 4> TTeamEditForm::colorShapes() const { return {ShapeH1, ShapeH2, ShapeO1, ShapeO2}; }

// ---------------------------------------------------------------------------
// Handlers

void TTeamEditForm::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  // FormShow reads an index file and can fail. Qt does not support exceptions that escape from an
  // event handler, so the call runs inside the guard.
  fb::platform::runGuarded([this] { FormShow(); });
}

void TTeamEditForm::FormShow() {
  tnb_team->setCurrentIndex(0);
  // Refilling is not choosing: a combo box may pick its first entry on its own
  // while it fills, and that must neither load a team nor stay selected.
  const QSignalBlocker quiet(ComboBox1);
  fb::platform::fillFromIndex(*ComboBox1, fb::savegameContext().teamIndexPath, fb::IndexKind::Team);
  // With no row selected Button1Click returns at once, although the controls and loadedTeam_ may
  // still hold the last team. Choosing that same team again counts as a change and reads it
  // afresh.
  ComboBox1->selectRow(-1);
}

// Needs a selected record: the optional is dereferenced without a test, so the caller checks the
// selection first, as ComboBox1Change does.
std::uint32_t TTeamEditForm::chosenTeamPosition() const {
  const auto& context = fb::savegameContext();
  return fb::checkedTeamPosition(context.teamIndexPath, context.teamDataPath, context.release(),
                                 *ComboBox1->selectedRecordNumber(), fb::Guarding::Read);
}

void TTeamEditForm::ComboBox1Change() {
  const auto chosen = ComboBox1->selectedRecordNumber();
  // Both are cleared before anything is read. If a step below throws, they stay empty and Save
  // refuses. For example, with record 7 loaded and 12 chosen, a failed read leaves loadedTeam_
  // empty, which is not equal to 12.
  loadedTeam_.reset();
  loadedBlock_.reset();
  if (!chosen) return;
  const auto& context = fb::savegameContext();
  const std::uint32_t position = chosenTeamPosition();
  // The block is read before the values. If the file changed between the two reads, the block
  // would be the older one, so Save would notice the difference and ask.
  fb::LoadedBlock block = fb::readTeamBlock(context.teamDataPath, context.release(), *chosen, position);
  const fb::TeamEditValues values = fb::loadTeam(context.teamDataPath, position, context.release());
  showValues(values);
  // Set only after the controls show the new values; from here on Save accepts this team.
  loadedTeam_ = chosen;
  loadedBlock_ = std::move(block);
  // The profit and balance boxes are not part of the record, so they are worked out anew for each
  // loaded team.
  bt_calcClick();
}

void TTeamEditForm::Button1Click() {
  const auto chosen = ComboBox1->selectedRecordNumber();
  if (!chosen) return;
  // Comparing the optionals covers both cases: no team loaded, and a team other than the chosen
  // one on screen.
  if (chosen != loadedTeam_) {
    fb::platform::showMessage(QStringLiteral("This team could not be loaded, so it is not saved. Choose it again."));
    return;
  }
  const auto& context = fb::savegameContext();
  // A record the index no longer names is refused before anything is asked;
  // the question comes before the write begins: no box while the slot is locked.
  if (!fb::platform::showingRefusal(
          [&] { fb::checkedTeamPosition(context.teamIndexPath, context.teamDataPath, context.release(), *chosen); }))
    return;
  // Asks only when the file no longer matches the block read at load time. A "no" leaves the file
  // and the controls as they are.
  if (fb::changedSinceLoad(context.teamDataPath, loadedBlock_, *chosen) &&
      !fb::platform::askYesNo(QString::fromStdString(fb::overwriteQuestion("team"))))
    return;
  // Filled in by the write action and used again after it, so the block is read back from the
  // place that was written.
  std::uint32_t position = 0;
  const std::string action = "Team editor: Save " + ComboBox1->currentText().trimmed().toStdString();
  // The position is looked up a second time inside the action. The question above may stay open
  // for a while, and the earlier result could be out of date by the time the write begins.
  const bool saved = fb::platform::guardedWrite(context, {context.teamDataPath}, action, [&] {
    position = fb::checkedTeamPosition(context.teamIndexPath, context.teamDataPath, context.release(), *chosen);
    fb::saveTeam(context.teamDataPath, position, context.release(), shownValues());
  });
  // The controls' values are what the file holds now.
  if (saved) loadedBlock_ = fb::readTeamBlock(context.teamDataPath, context.release(), *chosen, position);
}

// Copies in one direction, from capacity to seaters, and only on screen; the record changes with
// Save.
void TTeamEditForm::sb_equalClick() { se_sit->setValue(se_std->value()); }

// Calculates from the controls and not from the file, so edits that are not yet saved count in the
// result.
void TTeamEditForm::bt_calcClick() { showFinances(shownValues()); }

// Each of the four handlers only binds its own swatch; stepColor does the work.
void TTeamEditForm::ShapeH1MouseDown(Qt::MouseButton button) { stepColor(ShapeH1, button); }
void TTeamEditForm::ShapeH2MouseDown(Qt::MouseButton button) { stepColor(ShapeH2, button); }
void TTeamEditForm::ShapeO1MouseDown(Qt::MouseButton button) { stepColor(ShapeO1, button); }
void TTeamEditForm::ShapeO2MouseDown(Qt::MouseButton button) { stepColor(ShapeO2, button); }

// ---------------------------------------------------------------------------
// Between the controls and the values

void TTeamEditForm::showValues(const fb::TeamEditValues& values) {
  // The values are dereferenced without a test, so whoever calls this must have filled in each
  // field shown here.
  for (std::size_t i = 0; i < fb::team::shirtColorFields.size(); ++i)
    setColorCode(colorShapes()[i], static_cast<int>(*values[fb::team::shirtColorFields[i]]));
  for (const auto& [edit, field] : fieldEdits_) edit->setValue(static_cast<int>(*values[field]));
  fb::platform::showListPosition(*cbx_form, static_cast<int>(*values[fb::team::formation]));
  fb::platform::showListPosition(*cbx_style, static_cast<int>(*values[fb::team::style]));
}

// The reverse of showValues, reading the controls as they stand. It can be called with no team
// loaded, as "Calculate" does.
fb::TeamEditValues TTeamEditForm::shownValues() const {
  fb::TeamEditValues values;
  for (std::size_t i = 0; i < fb::team::shirtColorFields.size(); ++i)
    values[fb::team::shirtColorFields[i]] = colorShapes()[i]->property(tagProperty).toInt();
  for (const auto& [edit, field] : fieldEdits_) values[field] = edit->value();
  // Text that matches no entry leaves the field without a value, which is different from storing
  // position 0. The style list below works the same way.
  if (const auto formation = fb::platform::listPositionOfText(*cbx_form)) values[fb::team::formation] = *formation;
  if (const auto style = fb::platform::listPositionOfText(*cbx_style)) values[fb::team::style] = *style;
  return values;
}

void TTeamEditForm::showFinances(const fb::TeamEditValues& values) {
  const fb::TeamFinances finances = fb::calculateFinances(values);
  eb_profit->setText(QString::number(finances.profit));
  eb_balance->setText(QString::number(finances.balance));
}

// Keeps the code, the fill and the tooltip of a swatch in step. The code is stored even when it
// has no colour, so saving an untouched swatch returns the code that was loaded.
void TTeamEditForm::setColorCode(ColorShape* shape, int colorCode) {
  shape->setProperty(tagProperty, colorCode);
  if (fb::team::hasShirtColor(colorCode)) {
    shape->setBrushColor(windowsColor(fb::team::shirtColor(colorCode)));
    // Removes the note an earlier code without a colour may have left.
    shape->setToolTip(QString());
  } else {
    // No table entry: a neutral swatch, and the code where the user can see it.
    shape->setBrushColor(noShirtColor);
    shape->setToolTip(QStringLiteral("Colour code %1 has no shirt colour").arg(colorCode));
  }
}

// Goes on from the code in the tag and not from the visible fill, since codes without a shirt
// colour share the same fill. The file is not touched until Save.
void TTeamEditForm::stepColor(ColorShape* shape, Qt::MouseButton button) {
  const auto step = colorStepButton(button);
  if (!step) return;
  setColorCode(shape, fb::nextColorCode(*step, shape->property(tagProperty).toInt()));
}
