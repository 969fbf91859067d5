#pragma once
/// @file
/// What the editors' controls let the user choose, per field name: the
/// spin edits' ranges and the lengths of the value lists. One table for the
/// editor windows and the command-line tool, so both offer the same values.
///
/// The names are the layouts' field names; "positionRatings" and "skills"
/// stand for the ten ratings and the 25 skills, which share one range each.
/// Check boxes (the flags) and the team lists are not ranges and are not here.

#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/TeamLayout.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace fb {

/// A control's range, both ends included, in the one range type of the
/// editors (fb::ValueRange). 0..0 means no limit, as for the spin edits of the
/// money amounts and of the period out.
inline constexpr ValueRange noLimit{0, 0};

constexpr bool isNoLimit(ValueRange range) { return range.min == 0 && range.max == 0; }

struct FieldControlRange {
  std::string_view field;  ///< a layout field name, or "positionRatings" / "skills"
  ValueRange range;
};

/// The range of a list that shows @p n entries in value order: 0 .. n − 1.
constexpr ValueRange listRange(std::size_t n) { return {0, static_cast<std::int64_t>(n) - 1}; }

namespace editor_ranges {

/// The player editor: spin edits for dates (full years), skills, bans and
/// wages; the injury and transfer-status lists; the three-way ratings.
inline constexpr std::array<FieldControlRange, 23> player{{
    {fb::player::caps.name, {0, 255}},
    {fb::player::goals.name, {0, 255}},
    {fb::player::birthDay.name, {1, 31}},
    {fb::player::birthMonth.name, {1, 12}},
    {fb::player::birthYear.name, {0, 2500}},
    {"positionRatings", {0, 2}},
    {fb::player::currentSkill.name, {0, 255}},
    {fb::player::potentialSkill.name, {0, 255}},
    {fb::player::wages.name, {1, 65000}},
    {fb::player::contractDay.name, {1, 31}},
    {fb::player::contractMonth.name, {1, 12}},
    {fb::player::contractYear.name, {0, 2500}},
    {fb::player::transferStatus.name, listRange(fb::player::transferStatusTexts.size())},
    {fb::player::condition.name, {1, 100}},
    {fb::player::injury.name, listRange(fb::player::injuryTexts.size())},
    {fb::player::periodOut.name, noLimit},
    {fb::player::domesticBans.name, {0, 99}},
    {fb::player::suspensionDay.name, {0, 31}},
    {fb::player::suspensionMonth.name, {0, 12}},
    {fb::player::suspensionYear.name, {0, 99}},
    {fb::player::europeanBans.name, {0, 99}},
    {fb::player::internationalBans.name, {0, 99}},
    {"skills", {1, 100}},
}};

/// The team editor: its spin edits (the money amounts have no limit), the
/// formation and style lists, and the colour codes the swatches step through
/// (see isOfferedColorCode for the three they skip).
inline constexpr std::array<FieldControlRange, 21> team{{
    {fb::team::homeColor1.name, {fb::team::firstColorCode, fb::team::lastColorCode}},
    {fb::team::homeColor2.name, {fb::team::firstColorCode, fb::team::lastColorCode}},
    {fb::team::awayColor1.name, {fb::team::firstColorCode, fb::team::lastColorCode}},
    {fb::team::awayColor2.name, {fb::team::firstColorCode, fb::team::lastColorCode}},
    {fb::team::popularity.name, {1, 20}},
    {fb::team::flexibility.name, {1, 20}},
    {fb::team::formation.name, listRange(fb::team::FormationList.size())},
    {fb::team::style.name, listRange(fb::team::StyleList.size())},
    {fb::team::stadiumCapacity.name, {0, 16000000}},
    {fb::team::seaters.name, {0, 16000000}},
    {fb::team::supporters.name, {1, 255}},
    {fb::team::startingBalance.name, noLimit},
    {fb::team::seasonTickets.name, noLimit},
    {fb::team::gateReceipts.name, noLimit},
    {fb::team::tvPrizes.name, noLimit},
    {fb::team::playerSales.name, noLimit},
    {fb::team::otherIncome.name, noLimit},
    {fb::team::playerWages.name, noLimit},
    {fb::team::playerBonuses.name, noLimit},
    {fb::team::playerPurchases.name, noLimit},
    {fb::team::otherCosts.name, noLimit},
}};

/// The manager editor: years and reputation spin edits, formation and style lists.
inline constexpr std::array<FieldControlRange, 4> manager{{
    {fb::manager::yearsAsManager.name, {0, 2500}},
    {fb::manager::reputation.name, {1, 255}},
    {fb::manager::formation.name, listRange(fb::team::FormationList.size())},
    {fb::manager::style.name, listRange(fb::team::StyleList.size())},
}};

}  // namespace editor_ranges

/// The range @p table gives field @p name, or nothing when it has none.
constexpr std::optional<ValueRange> controlRange(std::span<const FieldControlRange> table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.field == name) return entry.range;
  }
  return std::nullopt;
}

/// The values that both the control offers and the field's bytes can hold:
/// e.g. a full year 1900..2155 out of the spin edit's 0..2500, a period out
/// 0..255 for a spin edit without a limit.
constexpr ValueRange settableRange(const Field& field, ValueRange control) {
  ValueRange range = fieldValueRange(field);
  if (!isNoLimit(control)) {
    if (control.min > range.min) range.min = control.min;
    if (control.max < range.max) range.max = control.max;
  }
  return range;
}

/// A colour code a swatch can step to: 1..45 but for 3, 4 and 5, which the
/// stepping passes over (they show black, like 1).
constexpr bool isOfferedColorCode(std::int64_t code) {
  return code >= fb::team::firstColorCode && code <= fb::team::lastColorCode && (code < 3 || code > 5);
}

/// True when every name in @p table is a field of @p fields or one of @p groups.
template <class Fields>
constexpr bool rangesNameFields(std::span<const FieldControlRange> table, const Fields& fields,
                                std::initializer_list<std::string_view> groups) {
  for (const auto& entry : table) {
    bool known = false;
    for (const auto& field : fields) known = known || field.name == entry.field;
    for (const auto group : groups) known = known || group == entry.field;
    if (!known) return false;
  }
  return true;
}

static_assert(rangesNameFields(editor_ranges::player, fb::player::fields, {"positionRatings", "skills"}));
static_assert(rangesNameFields(editor_ranges::team, fb::team::commonFields, {}));
static_assert(rangesNameFields(editor_ranges::manager, fb::manager::fields, {}));

}  // namespace fb
