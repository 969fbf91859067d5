// The editors' range table: what the controls offer, against what the bytes hold.

#include "editors/EditorRanges.h"
#include "editors/TeamEdit.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace fb {
namespace {

// Checks that the editors' tables agree with what clicks and stored bytes allow: a code from -130
// to 299 is offered exactly when 100 left clicks starting at code 1 reach it, and a field's
// settable range is its control range cut to what its bytes hold.
TEST(EditorRanges, ColourCodesOfferedAreTheOnesTheSwatchesStepTo) {
  std::set<std::int64_t> reached;
  int code = 1;
  for (int i = 0; i < 100; ++i) reached.insert(code = nextColorCode(MouseButton::Left, code));
  for (std::int64_t c = -130; c < 300; ++c) EXPECT_EQ(isOfferedColorCode(c), reached.count(c) == 1) << c;
}

TEST(EditorRanges, SettableRangeIsTheControlsRangeWithinWhatTheBytesHold) {
  EXPECT_EQ(settableRange(player::birthYear, controlRange(editor_ranges::player, "birthYear").value()).min, 1900);
  EXPECT_EQ(settableRange(player::birthYear, controlRange(editor_ranges::player, "birthYear").value()).max, 2155);
  // With noLimit only the field's storage bounds the value, so the top is 255 here.
  EXPECT_EQ(settableRange(player::periodOut, noLimit).max, 255);
  EXPECT_EQ(settableRange(manager::yearsAsManager, controlRange(editor_ranges::manager, "yearsAsManager").value()).max,
            255);
  EXPECT_EQ(settableRange(team::startingBalance, noLimit).min, INT32_MIN);
  EXPECT_FALSE(controlRange(editor_ranges::team, "caps"));
}

}  // namespace
}  // namespace fb
