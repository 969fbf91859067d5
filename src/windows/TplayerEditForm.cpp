/*
 * Edits one player record of the open savegame. The list names the players; "Load" reads the
 * selected record into four pages of controls, and "Save" writes the controls into the record
 * selected at that moment, which need not be the one loaded. loadFailed_ blocks saving after a
 * failed load, loadedBlock_ holds the record as last read or written for comparison, and
 * valuesOfOpen_ notes which opened savegame the values belong to, so FormShow can clear them when
 * another is open. Most spin edits travel through fieldEdits_, while ratings, skills, contract
 * flags and lists have their own steps in showValues and shownValues.
 */
#include "windows/TplayerEditForm.h"

#include "savegame/SavegameContext.h"
#include "savegame/WriteSession.h"
#include "editors/EditorRanges.h"
#include "editors/PlayerEdit.h"
#include "platform/Controls.h"
#include "platform/EditorControls.h"
#include "platform/ErrorBoundary.h"
#include "platform/Messages.h"
#include "platform/WriteGuard.h"
#include "savegame/RecordCheck.h"
#include "platform/GameText.h"
#include "platform/IndexLists.h"
#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "savegame/IndexFiles.h"
#include "savegame/PlayerLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

#include <string_view>

using fb::platform::placed;
using fb::platform::SpinEdit;

TplayerEditForm* playerEditForm = nullptr;

namespace {

// The distance in pixels from one row to the next. Controls are 24 high, which leaves a gap of 6.
constexpr int rowHeight = 30;

// The label has the same height of 24 as the controls, so both line up when they get the same y.
QLabel* addLabel(QWidget* parent, const QString& text, int x, int y, int width = 100) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, width, 24);
  return label;
}

/// A spin edit with the range the player schema gives @p field; one of a
/// single field joins @p fieldEdits, which Load and Save go through.
SpinEdit* addSpinEdit(std::vector<std::pair<SpinEdit*, std::string_view>>& fieldEdits, QWidget* parent,
                      const char* name, std::string_view field, int x, int y, int width) {
  // As the range is unwrapped with value(), the field name must be one the range table knows.
  auto* edit = fb::platform::rangedSpinEdit(parent, name, fb::controlRange(fb::editor_ranges::player, field).value());
  edit->setGeometry(x, y, width, 24);
  // An edit for a field with several values stays out, because the name alone cannot tell which
  // value it shows; the skill edits are reached by index through skillEdits instead. The list
  // stores a view of the name, so the name's text must outlive the form.
  if (fb::findField(fb::player::schemaFields, field)->count == 1) fieldEdits.emplace_back(edit, field);
  return edit;
}

/// A combo box whose edit part takes typed text; only the position of the
/// selected entry counts. Typing clears the selection but keeps the text.
QComboBox* addTextComboBox(QWidget* parent, const char* name, std::span<const std::string_view> texts,
                           const QString& text, int x, int y, int width) {
  auto* box = fb::platform::valueList(parent, name, texts, fb::platform::ListEditing::Typed);
  // An editable QComboBox normally completes typed text by itself. Here the text has to stay as
  // typed.
  box->setCompleter(nullptr);
  box->setMaxVisibleItems(16);
  // The order matters: selecting -1 empties the edit part, so the start text has to be set
  // afterwards.
  box->setCurrentIndex(-1);
  box->setEditText(text);
  box->setGeometry(x, y, width, 24);
  // textEdited fires for the user's typing but not for text set by code, so setEditText below does
  // not call this handler again.
  QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [box](const QString& typed) {
    if (box->currentIndex() < 0) return;
    // Setting the text moves the cursor to the end. Typing one letter after the second character
    // of a four-letter entry leaves the cursor at 3; it would jump to 5, and the next letter would
    // land in the wrong place.
    const int cursor = box->lineEdit()->cursorPosition();
    box->setCurrentIndex(-1);
    box->setEditText(typed);
    box->lineEdit()->setCursorPosition(cursor);
  });
  return box;
}

using fb::platform::fromTableText;

/// The label the player schema gives the field named @p name.
QString fieldLabel(std::string_view name) { return fb::platform::fieldLabel(fb::player::schemaFields, name); }

}  // namespace

// Builds everything at fixed positions. The pages must exist before clearValues runs, because it
// uses the rating groups, lists and spin edits they create.
TplayerEditForm::TplayerEditForm(QWidget* parent) : Form(parent) {
  setObjectName("playerEditForm");
  setCaption("UBRA PlayerEditor");
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setClientSize(651, 466);

  auto* title = placed(new QLabel("PlayerEditor", this), "Label1", QRect(12, 6, 210, 38));
  title->setFont(fb::platform::titleFont(27));

  lbx_players = placed(new fb::platform::NameListBox(this), "lbx_players", QRect(12, 50, 210, 330));
  lbx_players->setSorted(true);
  lbl_shown = placed(new QLabel(this), "lbl_shown", QRect(12, 384, 210, 38));
  lbl_shown->setWordWrap(true);

  btn_load = placed(new QPushButton("Load", this), "btn_load", QRect(12, 426, 100, 30));
  btn_save = placed(new QPushButton("Save", this), "btn_save", QRect(122, 426, 100, 30));
  fb::platform::connectClick(btn_load, this, &TplayerEditForm::btn_loadClick);
  fb::platform::connectClick(btn_save, this, &TplayerEditForm::btn_saveClick);

  TabbedNotebook1 = placed(new QTabWidget(this), "TabbedNotebook1", QRect(232, 10, 409, 446));
  // The four page names fit side by side only with narrower tab margins.
  TabbedNotebook1->tabBar()->setStyleSheet("QTabBar::tab { padding: 5px 7px; }");
  const char* pageNames[] = {"General", "Playing skills", "Condition / availability", "Contract info"};
  QWidget* pages[4];
  // The names and the create calls below go by the same index, so a page moved in one place must
  // be moved in the other.
  for (int i = 0; i < 4; ++i) {
    pages[i] = new QWidget;
    TabbedNotebook1->addTab(pages[i], pageNames[i]);
  }
  createGeneralPage(pages[0]);
  createSkillsPage(pages[1]);
  createConditionPage(pages[2]);
  createContractPage(pages[3]);
  // The form opens on the third page, "Condition / availability"; FormShow does not change the
  // page later.
  TabbedNotebook1->setCurrentIndex(2);
  clearValues();
}

void TplayerEditForm::createGeneralPage(QWidget* page) {
  addLabel(page, fieldLabel("nationality"), 10, 10);
  cbx_nation = placed(new fb::platform::NameComboBox(page), "cbx_nation", QRect(120, 10, 270, 24));
  cbx_nation->setSorted(true);

  // One label serves the whole date; day, month and year are three separate fields side by side.
  addLabel(page, fieldLabel("birthDay"), 10, 10 + rowHeight);
  gebdat1 = addSpinEdit(fieldEdits_, page, "gebdat1", fb::player::birthDay.name, 120, 10 + rowHeight, 52);
  gebdat2 = addSpinEdit(fieldEdits_, page, "gebdat2", fb::player::birthMonth.name, 178, 10 + rowHeight, 52);
  gebdat3 = addSpinEdit(fieldEdits_, page, "gebdat3", fb::player::birthYear.name, 236, 10 + rowHeight, 66);

  const int skillRow = 10 + 2 * rowHeight;
  addLabel(page, fieldLabel("currentSkill"), 10, skillRow);
  se_CurSkill = addSpinEdit(fieldEdits_, page, "se_CurSkill", fb::player::currentSkill.name, 120, skillRow, 66);
  addLabel(page, fieldLabel("potentialSkill"), 210, skillRow);
  se_PotSkill = addSpinEdit(fieldEdits_, page, "se_PotSkill", fb::player::potentialSkill.name, 324, skillRow, 66);
  addLabel(page, fieldLabel("caps"), 10, skillRow + rowHeight);
  se_Caps = addSpinEdit(fieldEdits_, page, "se_Caps", fb::player::caps.name, 120, skillRow + rowHeight, 66);
  addLabel(page, fieldLabel("goals"), 210, skillRow + rowHeight);
  se_Goals = addSpinEdit(fieldEdits_, page, "se_Goals", fb::player::goals.name, 324, skillRow + rowHeight, 66);

  // Two columns of five, in the order Gk, D, M, A, C | R, L, Sweeper, Anchor, Support.
  const std::string_view shownOrder[] = {"rg_gk",    "rg_def",  "rg_mid", "rg_att",  "rg_center",
                                         "rg_right", "rg_left", "rg_swp", "rg_anch", "rg_sup"};
  // Works out to 138: skillRow is 10 + 60 = 70, two more rows add 60, and 8 pixels set the ratings
  // apart.
  const int top = skillRow + 2 * rowHeight + 8;
  // Position on screen and position in the record differ, so each place searches the slots for its
  // control name. Place 7, "rg_swp", goes to x = 10 + 195 = 205 and y = 138 + 2 * 56 = 250.
  for (int place = 0; place < 10; ++place) {
    for (std::size_t slot = 0; slot < fb::player::positionRatingCount; ++slot) {
      const auto& rating = fb::player::positionRatingSlots[slot];
      if (rating.control != shownOrder[place]) continue;
      auto* group = new fb::platform::RadioGroup(fromTableText(rating.label), {"0", "1", "2"}, page);
      group->setObjectName(fromTableText(rating.control));
      group->setColumns(3);
      group->setItemIndex(0);
      group->setGeometry(10 + (place / 5) * 195, top + (place % 5) * 56, 185, 50);
      // The style's margins leave the caption and one row of items too little
      // room in 50 pixels: the circles would be cut at the top and bottom.
      group->layout()->setContentsMargins(8, 0, 8, 0);
      // Stored by slot and not by place, so that index i here means the same rating as
      // v.ratings[i]. Each slot's control name has to appear in shownOrder, because clearValues
      // uses the groups without a null test.
      ratingGroups[slot] = group;
    }
  }
}

// Fills columns of 13 from top to bottom. Index 14, for example, gives column 1 and row 1, so x =
// 205 and y = 40, and the control is named "SpinEdit15" because the names count from 1.
void TplayerEditForm::createSkillsPage(QWidget* page) {
  constexpr int perColumn = 13;
  for (std::size_t i = 0; i < fb::player::skillCount; ++i) {
    const int x = 10 + static_cast<int>(i / perColumn) * 195;
    const int y = 10 + static_cast<int>(i % perColumn) * rowHeight;
    addLabel(page, fromTableText(fb::player::skills[i].label), x, y, 110);
    const QByteArray name = "SpinEdit" + QByteArray::number(static_cast<int>(i) + 1);
    // The index ties the edit to v.skills[i] when values are shown and collected.
    skillEdits[i] = addSpinEdit(fieldEdits_, page, name.constData(), "skills", x + 115, y, 66);
  }
}

void TplayerEditForm::createConditionPage(QWidget* page) {
  addLabel(page, fieldLabel("injury"), 10, 10);
  // "none" is only text in the edit part; no entry is selected until a load or the user picks one.
  ComboBox1 = addTextComboBox(page, "ComboBox1", fb::player::injuryTexts, "none", 120, 10, 260);
  addLabel(page, fieldLabel("periodOut"), 10, 10 + rowHeight);
  periodout = addSpinEdit(fieldEdits_, page, "periodout", fb::player::periodOut.name, 120, 10 + rowHeight, 80);
  addLabel(page, fieldLabel("condition"), 10, 10 + 2 * rowHeight);
  condition = addSpinEdit(fieldEdits_, page, "condition", fb::player::condition.name, 120, 10 + 2 * rowHeight, 80);

  // Comes to 110, three rows below the top plus 10. The date edits stand 26 lower, under their
  // label, because the label is too wide to share their line.
  const int suspension = 10 + 3 * rowHeight + 10;
  addLabel(page, fieldLabel("suspensionDay"), 10, suspension, 240);
  datesus1 = addSpinEdit(fieldEdits_, page, "datesus1", fb::player::suspensionDay.name, 10, suspension + 26, 52);
  datesus2 = addSpinEdit(fieldEdits_, page, "datesus2", fb::player::suspensionMonth.name, 68, suspension + 26, 52);
  datesus3 = addSpinEdit(fieldEdits_, page, "datesus3", fb::player::suspensionYear.name, 126, suspension + 26, 52);
  datesus1->setValue(1);
  datesus2->setValue(1);

  // Comes to 180: below the date edits at 136, one row further and 14 more to separate the bans.
  const int bans = suspension + 26 + rowHeight + 14;
  addLabel(page, fieldLabel("domesticBans"), 10, bans, 130);
  dombans = addSpinEdit(fieldEdits_, page, "dombans", fb::player::domesticBans.name, 150, bans, 66);
  addLabel(page, fieldLabel("europeanBans"), 10, bans + rowHeight, 130);
  eurbans = addSpinEdit(fieldEdits_, page, "eurbans", fb::player::europeanBans.name, 150, bans + rowHeight, 66);
  addLabel(page, fieldLabel("internationalBans"), 10, bans + 2 * rowHeight, 130);
  intbans =
      addSpinEdit(fieldEdits_, page, "intbans", fb::player::internationalBans.name, 150, bans + 2 * rowHeight, 66);
}

void TplayerEditForm::createContractPage(QWidget* page) {
  addLabel(page, fieldLabel("contractDay"), 10, 10, 110);
  contrdat1 = addSpinEdit(fieldEdits_, page, "contrdat1", fb::player::contractDay.name, 120, 10, 52);
  contrdat2 = addSpinEdit(fieldEdits_, page, "contrdat2", fb::player::contractMonth.name, 178, 10, 52);
  contrdat3 = addSpinEdit(fieldEdits_, page, "contrdat3", fb::player::contractYear.name, 236, 10, 66);

  addLabel(page, fieldLabel("wages"), 10, 10 + rowHeight, 110);
  wages = addSpinEdit(fieldEdits_, page, "wages", fb::player::wages.name, 120, 10 + rowHeight, 90);

  CheckBox1 = placed(new QCheckBox("Out of contract", page), "CheckBox1", QRect(10, 10 + 2 * rowHeight + 8, 200, 24));
  ComboBox2 =
      addTextComboBox(page, "ComboBox2", fb::player::transferStatusTexts, "Unknown", 10, 10 + 3 * rowHeight + 8, 260);

  const char* groupNames[] = {"Bonuses", "Clauses"};
  // Both boxes start at 10 + 120 + 22 = 152, below the transfer status list.
  const int groupTop = 10 + 4 * rowHeight + 22;
  for (int g = 0; g < 2; ++g) {
    auto* group = new QGroupBox(groupNames[g], page);
    group->setGeometry(10 + g * 195, groupTop, 185, 5 * 28 + 34);
    for (int i = 0; i < 5; ++i) {
      // Counts the flags through both boxes: the first holds 0 to 4, the second 5 to 9. The third
      // box under "Clauses" has g = 1 and i = 2, so n = 7 and its name is "CheckBox9"; the names
      // start at 2 because "CheckBox1" is already in use.
      const int n = g * 5 + i;
      auto* box = new QCheckBox(fieldLabel(fb::player::contractFlags[static_cast<std::size_t>(n)].name), group);
      box->setObjectName("CheckBox" + QString::number(n + 2));
      box->setGeometry(10, 26 + i * 28, 170, 24);
      // Kept in the order of contractFlags, which showValues and shownValues rely on.
      contractChecks[static_cast<std::size_t>(n)] = box;
    }
  }
}

void TplayerEditForm::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimised window is
  // restored. Skipping it keeps the lists from being refilled while the user is still working.
  if (!event->spontaneous()) fb::platform::runGuarded([this] { FormShow(); });
}

void TplayerEditForm::FormShow() {
  const auto& context = fb::savegameContext();
  // "Save without Load" stays possible, but never with another savegame's values.
  if (valuesOfOpen_ != context.openCount) clearValues();
  // The nations come from the team index, filtered, so the chosen entry's record number is what
  // goes into the nationality field.
  fb::platform::fillFromIndex(*cbx_nation, context.teamIndexPath, fb::IndexKind::Team,
                              fb::platform::IndexFilter::Nations);
  fb::platform::fillFromIndex(*lbx_players, context.playerIndexPath, fb::IndexKind::Player);
}

void TplayerEditForm::btn_loadClick() {
  const auto number = lbx_players->selectedRecordNumber();
  if (!number) return;
  const auto& context = fb::savegameContext();
  // Set before the first step that can throw and cleared after the last one that matters, so an
  // exception anywhere between leaves Save blocked without a catch here.
  loadFailed_ = true;
  loadedBlock_.reset();
  const std::uint32_t position =
      fb::checkedPlayerPosition(context.playerIndexPath, context.playerDataPath, *number, fb::Guarding::Read);
  fb::LoadedBlock block = fb::readPlayerBlock(context.playerDataPath, *number, position);
  // The record is read completely before showValues starts, so a failed read leaves the controls
  // as they were.
  showValues(fb::loadPlayer(context.playerDataPath, context.teamIndexPath, position));
  loadedBlock_ = std::move(block);
  loadFailed_ = false;
  // Marks the values as belonging to the savegame open now, so the next FormShow keeps them.
  valuesOfOpen_ = context.openCount;
  const fb::SlotId slot = fb::slotOf(context.playerDataPath);
  // A long path is shortened in the middle, which keeps its start and end readable. The 80 pixels
  // leave room for the words before it on the same line.
  const QString where = lbl_shown->fontMetrics().elidedText(QString::fromStdString(slot.directory), Qt::ElideMiddle,
                                                            lbl_shown->width() - 80);
  lbl_shown->setText(QStringLiteral("Shown: %1\nsavegame %2 in %3")
                         .arg(lbx_players->NameList::text(lbx_players->selectedRow()))
                         .arg(slot.slot)
                         .arg(where));
  // The tooltip gives the full path, as the label may show only part of it.
  lbl_shown->setToolTip(QString::fromStdString(slot.directory));
}

void TplayerEditForm::clearValues() {
  // Searching the children also reaches the skill edits, which are not in fieldEdits_. The minimum
  // is used because 0 may lie outside a control's range.
  for (auto* edit : findChildren<fb::platform::SpinEdit*>()) edit->setValue(edit->minValue());
  // Has to follow the sweep above, which would otherwise overwrite the 1 in day and month.
  datesus1->setValue(1);
  datesus2->setValue(1);
  for (auto* group : ratingGroups) group->setItemIndex(0);
  for (auto* box : findChildren<QCheckBox*>()) box->setChecked(false);
  // Deselecting empties the edit part, so the text comes second, here and for ComboBox2.
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setEditText(QStringLiteral("none"));
  ComboBox2->setCurrentIndex(-1);
  ComboBox2->setEditText(QStringLiteral("Unknown"));
  // With no nation selected shownValues leaves the nationality without a value.
  cbx_nation->selectRow(-1);
  // Without this FormShow would see an old count and clear the controls each time the window
  // opens.
  valuesOfOpen_ = fb::savegameContext().openCount;
  lbl_shown->setText(QStringLiteral("No player loaded"));
  lbl_shown->setToolTip(QString());
}

void TplayerEditForm::btn_saveClick() {
  const auto number = lbx_players->selectedRecordNumber();
  if (!number) return;
  // After a failed load the controls still hold earlier values, which must not go into the
  // selected player.
  if (loadFailed_) {
    fb::platform::showMessage(QStringLiteral("This player could not be loaded, so it is not saved. Load it again."));
    return;
  }
  const auto& context = fb::savegameContext();
  // A record the index no longer names is refused before anything is asked;
  // the question comes before the write begins: no box while the slot is locked.
  if (!fb::platform::showingRefusal(
          [&] { fb::checkedPlayerPosition(context.playerIndexPath, context.playerDataPath, *number); }))
    return;
  // The record number is passed along with the block, because the selected player may differ from
  // the one last loaded.
  if (fb::changedSinceLoad(context.playerDataPath, loadedBlock_, *number) &&
      !fb::platform::askYesNo(QString::fromStdString(fb::overwriteQuestion("player"))))
    return;
  // Assigned inside the write action and needed after it, to read the record back from the same
  // place.
  std::uint32_t position = 0;
  const std::string action =
      "Player editor: Save " + lbx_players->text(lbx_players->selectedRow()).trimmed().toStdString();
  // The check is repeated inside the action, since the file may have changed while the question
  // was open. The values are also collected here, at the moment of writing.
  const bool saved = fb::platform::guardedWrite(context, {context.playerDataPath}, action, [&] {
    position = fb::checkedPlayerPosition(context.playerIndexPath, context.playerDataPath, *number);
    fb::savePlayer(context.playerDataPath, position, shownValues());
  });
  // The controls' values are what the file holds now.
  if (saved) loadedBlock_ = fb::readPlayerBlock(context.playerDataPath, *number, position);
}

void TplayerEditForm::showValues(const fb::PlayerEditValues& v) {
  // The list is sorted by name, so the nation is found by its record number and not by row.
  cbx_nation->selectRecordNumber(static_cast<std::uint16_t>(*v[fb::player::nationality]));
  // Each edit knows its field by name only, so the schema is asked for the field itself. The value
  // is dereferenced without a test and must have been loaded.
  for (const auto& [edit, field] : fieldEdits_)
    edit->setValue(static_cast<int>(*v[fb::findField(fb::player::schemaFields, field)->field()]));
  for (std::size_t i = 0; i < ratingGroups.size(); ++i) ratingGroups[i]->setItemIndex(v.ratings[i]);
  // Any value other than 0 counts as set.
  for (std::size_t i = 0; i < contractChecks.size(); ++i)
    contractChecks[i]->setChecked(*v[fb::player::contractFlags[i]] != 0);
  fb::platform::showListPosition(*ComboBox2, static_cast<int>(*v[fb::player::transferStatus]));
  fb::platform::showListPosition(*ComboBox1, static_cast<int>(*v[fb::player::injury]));
  for (std::size_t i = 0; i < skillEdits.size(); ++i) skillEdits[i]->setValue(v.skills[i]);
}

// Collects what is on screen, whether it was loaded or typed. Fields without a usable choice stay
// empty instead of getting a made-up value.
fb::PlayerEditValues TplayerEditForm::shownValues() const {
  fb::PlayerEditValues v;
  if (const auto nation = cbx_nation->selectedRecordNumber()) v[fb::player::nationality] = *nation;
  for (const auto& [edit, field] : fieldEdits_)
    v[fb::findField(fb::player::schemaFields, field)->field()] = edit->value();
  for (std::size_t i = 0; i < ratingGroups.size(); ++i) v.ratings[i] = ratingGroups[i]->itemIndex();
  // A check box knows only two states, so a flag goes back as exactly 1 or 0; a loaded 3 would be
  // shown as checked and collected as 1.
  for (std::size_t i = 0; i < contractChecks.size(); ++i)
    v[fb::player::contractFlags[i]] = contractChecks[i]->isChecked() ? 1 : 0;
  // Without a list position the field stays unset, so free text such as the initial "Unknown" is
  // not turned into a number. The injury list follows the same rule.
  if (const auto status = fb::platform::shownListPosition(*ComboBox2)) v[fb::player::transferStatus] = *status;
  if (const auto injury = fb::platform::shownListPosition(*ComboBox1)) v[fb::player::injury] = *injury;
  // Skills go by index, matching the last loop of showValues.
  for (std::size_t i = 0; i < skillEdits.size(); ++i) v.skills[i] = skillEdits[i]->value();
  return v;
}
