#include "cli/Commands.h"

#include "FieldbookVersion.h"
#include "cli/Suggest.h"
#include "cli/UsageError.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"

#include <algorithm>
#include <array>
#include <map>

namespace fb::cli {

namespace {

// ---------------------------------------------------------------------------
// What each field means

std::string listed(auto const& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) continue;
    if (!out.empty()) out += ", ";
    out += std::to_string(i) + " " + std::string(texts[i]);
  }
  return out;
}

const std::map<std::string_view, std::string>& playerMeanings() {
  static const std::map<std::string_view, std::string> meanings{
      {"nationality", "his nationality: a national team"},
      {"caps", "international caps"},
      {"capsFixByte", "0 until Fix caps bug sets it to 1"},
      {"goals", "international goals"},
      {"club", "the team he plays for"},
      {"birthDay", "date of birth: day"},
      {"birthMonth", "date of birth: month"},
      {"birthYear", "date of birth: year"},
      {"positionRatings", "how well he plays each position: 0, 1 or 2 (the editor's three buttons)"},
      {"currentSkill", "current skill"},
      {"potentialSkill", "potential skill"},
      {"wages", "wages (Player add writes 0)"},
      {"contractDay", "contract ends: day"},
      {"contractMonth", "contract ends: month"},
      {"contractYear", "contract ends: year"},
      {"winBonus", "contract: win bonus"},
      {"goalBonus", "contract: goal bonus"},
      {"promotionBonus", "contract: promotion bonus"},
      {"domesticTrophyBonus", "contract: domestic trophy bonus"},
      {"europeanTrophyBonus", "contract: European trophy bonus"},
      {"bigClubRelease", "contract: released when a big club asks"},
      {"relegationRelease", "contract: released on relegation"},
      {"nonPromotionRelease", "contract: released when not promoted"},
      {"freeTransferOnExpiry", "contract: free transfer when it ends"},
      {"managerJobRelease", "contract: released for a manager's job"},
      {"transferStatus", listed(player::transferStatusTexts)},
      {"condition", "condition (fitness)"},
      {"injury", "0 none, else one of the editor's injury list (1 " + std::string(player::injuryTexts[1]) +
                     " ... 75 " + std::string(player::injuryTexts[75]) + ")"},
      {"periodOut", "how long an injury keeps him out"},
      {"domesticBans", "matches banned at home"},
      {"suspensionDay", "suspended until: day"},
      {"suspensionMonth", "suspended until: month"},
      {"suspensionYear", "suspended until: year as stored (no 1900 added)"},
      {"europeanBans", "matches banned in Europe"},
      {"internationalBans", "international matches banned"},
      {"skills", "the 25 skills"},
  };
  return meanings;
}

const std::map<std::string_view, std::string>& teamMeanings() {
  static const std::map<std::string_view, std::string> meanings{
      {"manager", "the manager who leads it, by his club or national team"},
      {"homeColor1", "home shirt, first colour code (3, 4 and 5 show black, like 1)"},
      {"homeColor2", "home shirt, second colour code"},
      {"awayColor1", "away shirt, first colour code"},
      {"awayColor2", "away shirt, second colour code"},
      {"popularity", "popularity"},
      {"flexibility", "flexibility"},
      {"formation", listed(team::FormationList)},
      {"style", listed(team::StyleList)},
      {"stadiumCapacity", "stadium capacity"},
      {"seaters", "seats"},
      {"supporters", "supporters (StadiumFiller sets 126)"},
      {"startingBalance", "balance at the start of the season"},
      {"squad", "the player numbers of the squad, in squad order"},
      {"seasonTickets", "income: season tickets"},
      {"gateReceipts", "income: gate receipts"},
      {"tvPrizes", "income: TV and prizes"},
      {"playerSales", "income: player sales"},
      {"otherIncome", "income: other"},
      {"playerWages", "expenditure, as stored (the team editor shows it negated): player wages"},
      {"playerBonuses", "expenditure, as stored: player bonuses"},
      {"playerPurchases", "expenditure, as stored: player purchases"},
      {"otherCosts", "expenditure, as stored: other costs"},
  };
  return meanings;
}

const std::map<std::string_view, std::string>& managerMeanings() {
  static const std::map<std::string_view, std::string> meanings{
      {"nationality", "his nationality: a national team"},
      {"club", "the club he manages; set moves the links on both sides"},
      {"nationalTeam", "the national team he manages; set moves the links on both sides"},
      {"yearsAsManager", "years as a manager"},
      {"reputation", "reputation"},
      {"formation", listed(team::FormationList)},
      {"style", listed(team::StyleList)},
  };
  return meanings;
}

/// What `set` takes for @p description, in a few words.
std::string takes(const FieldDescription& description) {
  switch (description.setting) {
    case Setting::ReadOnly: return "read-only";
    case Setting::NationalTeam: return "a national team's number";
    case Setting::ClubLink:
    case Setting::NationalTeamLink: return "a team number or null";
    case Setting::InRange: break;
  }
  if (description.shape == Shape::Ratings || description.shape == Shape::Skills)
    return std::to_string(elementNames(description.shape).size()) + " of " + rangeText(description.range);
  return rangeText(description.range);
}

}  // namespace

std::string versionText() { return std::string("fieldbook-cli ") + FIELDBOOK_VERSION + "\n"; }

void printFields(std::ostream& out, RecordKind kind, const std::vector<FieldDescription>& descriptions) {
  const auto& meanings = kind == RecordKind::Player ? playerMeanings()
                         : kind == RecordKind::Team ? teamMeanings()
                                                    : managerMeanings();
  struct Line {
    std::string name, takes, meaning;
  };
  std::vector<Line> lines;
  for (const FieldDescription& description : descriptions) {
    const auto found = meanings.find(description.name);
    std::string meaning = found == meanings.end() ? std::string() : found->second;
    if (description.setting == Setting::ReadOnly) meaning += " (" + std::string(description.readOnlyWhy) + ")";
    lines.push_back({std::string(description.name), takes(description), meaning});
    const auto elements = elementNames(description.shape);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      lines.push_back({"  " + std::string(elements[i]), rangeText(description.range),
                       std::string(description.name) + "[" + std::to_string(i) + "]"});
    }
  }
  std::size_t nameWidth = 0;
  std::size_t takesWidth = 0;
  for (const Line& line : lines) {
    nameWidth = std::max(nameWidth, line.name.size());
    takesWidth = std::max(takesWidth, line.takes.size());
  }
  for (const Line& line : lines) {
    std::string text = line.name + std::string(nameWidth + 2 - line.name.size(), ' ') + line.takes;
    if (!line.meaning.empty()) text += std::string(takesWidth + 2 - line.takes.size(), ' ') + line.meaning;
    out << text << '\n';
  }
}

}  // namespace fb::cli
