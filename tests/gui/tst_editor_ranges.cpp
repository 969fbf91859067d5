// The editors' controls offer what the ranges table says, so the command-line
// tool's `set` accepts what the windows offer: each spin edit's range, each
// value list's length and each rating group's items, found by control name.

#include "editors/EditorRanges.h"
#include "windows/TMeditForm.h"
#include "windows/TTeamEditForm.h"
#include "windows/TplayerEditForm.h"
#include "gui/support/GuiTest.h"
#include "platform/Controls.h"
#include "platform/SpinEdit.h"
#include "savegame/PlayerLayout.h"

#include <QComboBox>
#include <QTest>

#include <span>
#include <string>
#include <utility>
#include <vector>

using fb::platform::RadioGroup;
using fb::platform::SpinEdit;

namespace {

/// Control name → the field it shows, as the ranges table names it.
using Binding = std::pair<std::string, std::string_view>;

// The field half of a pair is a string_view, which stays valid because each field name is a
// literal. The control half is a string because the loop below builds its names at run time.
std::vector<Binding> playerSpinEdits() {
  std::vector<Binding> b{{"gebdat1", "birthDay"},
                         {"gebdat2", "birthMonth"},
                         {"gebdat3", "birthYear"},
                         {"se_CurSkill", "currentSkill"},
                         {"se_PotSkill", "potentialSkill"},
                         {"se_Caps", "caps"},
                         {"se_Goals", "goals"},
                         {"periodout", "periodOut"},
                         {"condition", "condition"},
                         {"datesus1", "suspensionDay"},
                         {"datesus2", "suspensionMonth"},
                         {"datesus3", "suspensionYear"},
                         {"dombans", "domesticBans"},
                         {"eurbans", "europeanBans"},
                         {"intbans", "internationalBans"},
                         {"contrdat1", "contractDay"},
                         {"contrdat2", "contractMonth"},
                         {"contrdat3", "contractYear"},
                         {"wages", "wages"}};
  // The skill controls are numbered from 1, so the loop includes skillCount itself: SpinEdit1 is
  // the first name built. They all share the one table entry "skills", so each must have the same
  // limits.
  for (std::size_t i = 1; i <= fb::player::skillCount; ++i) b.push_back({"SpinEdit" + std::to_string(i), "skills"});
  return b;
}

// Looks up each control in the form and its field in the table, then compares both ends of the
// range. A failed check returns from this helper only: the bindings after it are skipped, the test
// is marked as failed, and the calling slot still goes on.
void compareSpinEdits(QWidget& form, std::span<const fb::FieldControlRange> table,
                      const std::vector<Binding>& bindings) {
  for (const auto& [control, field] : bindings) {
    const auto* edit = form.findChild<SpinEdit*>(QString::fromStdString(control));
    // A misspelt or renamed control must stop here, before the pointer is used. The message gives
    // the control's name, since the line number is the same for every binding.
    QVERIFY2(edit, control.c_str());
    const auto range = fb::controlRange(table, field);
    // A field name that the table lacks yields no range, and has to fail before min and max are
    // read from it.
    QVERIFY2(range, control.c_str());
    QCOMPARE(edit->minValue(), range->min);
    QCOMPARE(edit->maxValue(), range->max);
  }
}

// The counterpart for value lists, where the table's maximum is the index of the last entry and
// not the number of entries.
void compareLists(QWidget& form, std::span<const fb::FieldControlRange> table, const std::vector<Binding>& bindings) {
  for (const auto& [control, field] : bindings) {
    const auto* list = form.findChild<QComboBox*>(QString::fromStdString(control));
    QVERIFY2(list, control.c_str());
    const auto range = fb::controlRange(table, field);
    QVERIFY2(range, control.c_str());
    // Combo box indexes start at 0, so a range with another minimum could not describe a list.
    QCOMPARE(range->min, 0);
    // A list of four entries has 3 as its last index, so its range must be 0 to 3. An empty list
    // gives -1.
    QCOMPARE(list->count() - 1, range->max);
  }
}

}  // namespace

// Each slot builds its own form on the stack and never shows it, so the limits and list entries
// must be in place once the constructor is done.
class EditorRangesTest : public QObject {
  Q_OBJECT

private slots:
  void playerEditor() {
    TplayerEditForm form;
    compareSpinEdits(form, fb::editor_ranges::player, playerSpinEdits());
    compareLists(form, fb::editor_ranges::player, {{"ComboBox1", "injury"}, {"ComboBox2", "transferStatus"}});
    // One table entry serves all the rating groups, so it is looked up once, before the loop.
    const auto ratings = fb::controlRange(fb::editor_ranges::player, "positionRatings");
    QVERIFY(ratings);
    for (const auto& slot : fb::player::positionRatingSlots) {
      // The slot's control name is passed with its length, so the conversion does not depend on a
      // terminating null.
      const auto* group = form.findChild<RadioGroup*>(QString::fromUtf8(slot.control.data(), slot.control.size()));
      QVERIFY(group);
      // As with the lists, the highest rating is the last item's index: five items would need a
      // maximum of 4.
      QCOMPARE(group->items().size() - 1, ratings->max);
    }
  }

  void teamEditor() {
    TTeamEditForm form;
    compareSpinEdits(form, fb::editor_ranges::team,
                     {{"se_pop", "popularity"},
                      {"se_flex", "flexibility"},
                      {"se_sup", "supporters"},
                      {"se_std", "stadiumCapacity"},
                      {"se_sit", "seaters"},
                      {"se_money1", "startingBalance"},
                      {"se_incom1", "seasonTickets"},
                      {"se_incom2", "gateReceipts"},
                      {"se_incom3", "tvPrizes"},
                      {"se_incom4", "playerSales"},
                      {"se_incom5", "otherIncome"},
                      {"se_expend1", "playerWages"},
                      {"se_expend2", "playerBonuses"},
                      {"se_expend3", "playerPurchases"},
                      {"se_expend4", "otherCosts"}});
    compareLists(form, fb::editor_ranges::team, {{"cbx_form", "formation"}, {"cbx_style", "style"}});
  }

  void managerEditor() {
    TMeditForm form;
    compareSpinEdits(form, fb::editor_ranges::manager, {{"se_years", "yearsAsManager"}, {"se_repu", "reputation"}});
    // These two control names also occur in the team editor. The search is made within one form,
    // so they cannot be mixed up.
    compareLists(form, fb::editor_ranges::manager, {{"cbx_form", "formation"}, {"cbx_style", "style"}});
  }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file;
// without it the class's meta-object code would be missing at link time.
FIELDBOOK_GUI_TEST_MAIN(EditorRangesTest)
#include "tst_editor_ranges.moc"
