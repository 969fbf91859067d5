// fieldbook-cli's own texts: --version, help, fields, "did you mean", and
// names that hold control characters in list and add-player.

#include "FieldbookVersion.h"
#include "cli/Commands.h"
#include "cli/RecordFields.h"
#include "cli/Suggest.h"
#include "runtime/ByteFile.h"
#include "support/CliSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

namespace fb {
namespace {

using test::lines;
using test::Result;
using test::Slot;

// Calls runCli inside the test process with string streams in place of the console, and gives back
// status, standard output and standard error in the same form as a Slot's run. No slot folder is
// put in front of the arguments, so what runs here has to work without one.
Result runWithoutSlot(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::runCli(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(CliHelp, VersionAndHelpNeedNoSlot) {
  const Result version = runWithoutSlot({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "fieldbook-cli " FIELDBOOK_VERSION "\n");  // the windows' version too

  const Result help = runWithoutSlot({"help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, cli::usageText());

  // Every command of the usage has a help of its own that starts with its synopsis.
  for (const std::string command :
       {"open", "list", "show", "set", "swap", "add-player", "fix-caps", "fill-stadiums", "export", "import", "diff",
        "history", "undo", "backups", "restore", "fields", "help"}) {
    SCOPED_TRACE(command);
    const Result one = runWithoutSlot({"help", command});
    EXPECT_EQ(one.status, 0);
    // rfind with start 0 can match at position 0 alone, so this is a prefix test; find would also
    // accept a synopsis further down the text.
    EXPECT_EQ(one.out.rfind("usage: fieldbook-cli ", 0), 0u) << one.out;
    EXPECT_NE(one.out.find(command), std::string::npos);
    EXPECT_NE(std::string(cli::usageText()).find(command), std::string::npos);
  }
  const Result unknown = runWithoutSlot({"help", "exprot"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "fieldbook-cli: unknown command 'exprot' (did you mean 'export'?)\n");
}

// A command's help names every option of its own, and no other command's.
TEST(CliHelp, EachCommandsHelpNamesItsOwnOptions) {
  // An empty list is a real expectation: the help of show, for example, may mention none of the
  // four options probed below. fields and help have no entry, so their texts are not held to this.
  const std::map<std::string, std::vector<std::string>> own{{"set", {"--dry-run"}},
                                                            {"swap", {"--dry-run"}},
                                                            {"add-player", {"--dry-run"}},
                                                            {"fix-caps", {"--dry-run"}},
                                                            {"fill-stadiums", {"--dry-run"}},
                                                            {"undo", {"--dry-run"}},
                                                            {"restore", {"--dry-run"}},
                                                            {"import", {"--csv", "--dry-run"}},
                                                            {"export", {"--csv"}},
                                                            {"diff", {"--from", "--json"}},
                                                            {"show", {}},
                                                            {"list", {}},
                                                            {"open", {}},
                                                            {"history", {}},
                                                            {"backups", {}}};
  for (const auto& [command, options] : own) {
    SCOPED_TRACE(command);
    const Result help = runWithoutSlot({"help", command});
    ASSERT_EQ(help.status, 0);
    for (const std::string option : {"--dry-run", "--csv", "--json", "--from"}) {
      // Both directions are compared. For export, --csv has to be found while --dry-run, --json
      // and --from must not be; since find looks for the bare text, a passing mention of another
      // command's option counts as naming it.
      const bool named = help.out.find(option) != std::string::npos;
      EXPECT_EQ(named, std::find(options.begin(), options.end(), option) != options.end()) << option << "\n"
                                                                                           << help.out;
    }
  }
}

// The usage: one line per command, in order, then the commands that need no
// slot, then one paragraph on SLOT and the exit status.
TEST(CliHelp, TheUsageListsEachCommandOnceThenOneParagraphOnSlot) {
  const std::vector<std::string> usage = lines(cli::usageText());
  std::vector<std::string> commands;
  // A line indented by two blanks counts as a command line, its name running from column 2 to the
  // next blank: "  open SLOT" has that blank at 6, so 4 characters are taken. A wrapped
  // description indented the same way would be read as a command and break the comparison.
  for (const std::string& line : usage)
    if (line.rfind("  ", 0) == 0) commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_EQ(commands,
            (std::vector<std::string>{"open", "list", "show", "set", "swap", "add-player", "fix-caps", "fill-stadiums",
                                      "export", "import", "diff", "history", "undo", "backups", "restore"}));
  // The next check indexes usage[1 + commands.size()], 16 with the fifteen commands: one line
  // above them, then the commands. This has to stop the test first if the text is shorter, as the
  // comparison above lets it run on.
  ASSERT_GE(usage.size(), 3u + commands.size());
  EXPECT_EQ(usage[1 + commands.size()].rfind("fieldbook-cli help ", 0), 0u);
  EXPECT_EQ(
      std::count_if(usage.begin(), usage.end(), [](const std::string& line) { return line.find("SLOT is") == 0; }), 1);
}

TEST(CliFields, ListsEveryNameSetTakesWithItsRangeAndMeaning) {
  for (const auto& [word, kind] :
       {std::pair{"player", cli::RecordKind::Player}, std::pair{"team", cli::RecordKind::Team},
        std::pair{"manager", cli::RecordKind::Manager}}) {
    SCOPED_TRACE(word);
    const Result result = runWithoutSlot({"fields", word, "--release", "Italian"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The expected names come from the field descriptions for the release named on the command
    // line, so the test follows that table and needs no list of its own.
    const auto names = cli::settableNames(cli::fieldDescriptions(kind, Release::Italian));
    const auto printed = lines(result.out);
    ASSERT_EQ(printed.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string line = printed[i];
      // Elements of a list are printed indented below it ("  pace"), so leading blanks are skipped
      // before the name is compared. The blank added to the name keeps a longer name with the same
      // beginning from passing.
      const std::size_t start = line.find_first_not_of(' ');
      EXPECT_EQ(line.substr(start, names[i].size() + 1), std::string(names[i]) + " ") << line;
      // Every line says what it takes: a range, a team number, or read-only.
      EXPECT_TRUE(std::regex_search(line, std::regex("-?[0-9]+\\.\\.[0-9]+|team|read-only"))) << line;
    }
  }
  const Result player = runWithoutSlot({"fields", "player"});
  EXPECT_NE(player.out.find("wages "), std::string::npos);
  EXPECT_TRUE(std::regex_search(player.out, std::regex("\nwages +0\\.\\.65000 +wages")));
  EXPECT_TRUE(std::regex_search(player.out, std::regex("\nclub +read-only +the team he plays for \\(swap")));
  EXPECT_TRUE(std::regex_search(player.out, std::regex("\ntransferStatus +0\\.\\.5 +0 Unknown, 1 Transfer listed")));
  EXPECT_TRUE(std::regex_search(player.out, std::regex("\n  pace +1\\.\\.100 +skills\\[16\\]")));
  const Result team = runWithoutSlot({"fields", "team"});
  EXPECT_TRUE(std::regex_search(team.out, std::regex("\nhomeColor1 +1\\.\\.45 ")));
  EXPECT_TRUE(std::regex_search(team.out, std::regex("\nstyle +0\\.\\.2 +0 Passing, 1 Direct, 2 Long ball\n")));
  EXPECT_EQ(runWithoutSlot({"fields", "coach"}).status, 2);
}

TEST(CliDidYouMean, AMistypedFieldNameGetsTheClosestKnownOne) {
  const std::vector<std::string_view> names =
      cli::settableNames(cli::fieldDescriptions(cli::RecordKind::Player, Release::v200));
  const std::pair<std::string, std::string> rows[] = {
      {"curentSkill", "currentSkill"},  // a letter left out
      {"CAPS", "caps"},                 // letter case
      {"wagse", "wages"},               // two letters swapped
      {"pase", "pace"},                 // an element of a list
      {"goalKeeper", "goalkeeper"},
      {"birthyear", "birthYear"},
      {"intrnationalBan", "internationalBans"},
      {"xyz", ""},           // nothing near
      {"nationalTeam", ""},  // a manager's field, far from every player field
  };
  for (const auto& [given, expected] : rows) {
    SCOPED_TRACE(given);
    const auto closest = cli::closestName(given, names);
    // An empty expected text stands for no suggestion, which closestName tells by a result without
    // a value, not by an empty name.
    EXPECT_EQ(closest ? std::string(*closest) : std::string(), expected);
  }
  Slot slot;
  const Result result = slot.run({"set", "team", "1", "homecolour1=8"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "fieldbook-cli: unknown team field 'homecolour1' (did you mean 'homeColor1'?)\n");
  const Result far = slot.run({"set", "player", "1", "frobnicate=1"});
  EXPECT_EQ(far.err, "fieldbook-cli: unknown player field 'frobnicate'\n");
}

// ---------------------------------------------------------------------------
// Control characters in names

TEST(CliNames, EscapedControlsKeepANameOnItsLine) {
  // A backslash is doubled so that the printed form stays unambiguous: a line break becomes \n,
  // while a name holding a backslash and an n becomes \\n. The length 5 is passed because a string
  // built from the literal alone would end at the zero byte. Two-byte controls are shown by their
  // code point, U+0081 as \x81.
  const std::pair<std::string, std::string> rows[] = {
      {"plain name", "plain name"},
      {"a\nb", "a\\nb"},
      {"a\tb\r", "a\\tb\\r"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xC2\x81 \xC2\x9F", "c1 \\x81 \\x9f"},        // U+0081, U+009F
      {"Jo\xC3\xA3o \xC2\xA0", "Jo\xC3\xA3o \xC2\xA0"},  // ã and a no-break space are no controls
  };
  for (const auto& [text, escaped] : rows) EXPECT_EQ(cli::escapedControls(text), escaped);
}

TEST(CliNames, ListPrintsOneLinePerRecordWhateverANameHolds) {
  Slot slot(Release::v200, 20);
  // Player 0's first name: a line break, a tab and a backslash among its letters.
  test::Bytes data = test::readFile(slot.files.playerDataPath);
  // Byte 2 is taken as the length of the first name and byte 4 as its first letter. Three letters
  // are overwritten in place, so a shorter name would let the changes run into the bytes after it.
  const std::size_t length = data[2];
  ASSERT_GE(length, 3u);
  data[4] = '\n';
  data[5] = '\t';
  data[6] = '\\';
  test::writeFile(slot.files.playerDataPath, data);
  // open runs after the data file was changed and before anything is listed, so that list does not
  // work from names taken earlier.
  ASSERT_EQ(slot.run({"open"}).status, 0);
  const Result listed = slot.run({"list", "players"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const auto printed = lines(listed.out);
  ASSERT_EQ(printed.size(), 20u);
  // The first tab is a real one and separates the number from the name; the name's own tab arrives
  // as a backslash and a t.
  EXPECT_EQ(printed[0].rfind("0\t\\n\\t\\\\", 0), 0u) << printed[0];
  EXPECT_EQ(printed[1].rfind("1\t", 0), 0u);
}

TEST(CliNames, AddPlayerRefusesControlCharacters) {
  Slot slot(Release::v200, 20);
  const auto before = slot.snapshot();
  for (const auto& [first, second] : std::vector<std::pair<std::string, std::string>>{{"Ann\n", "Lee"},
                                                                                      {"Ann", "Le\te"},
                                                                                      {"Ann", "Lee\x7f"},
                                                                                      {"A\xC2\x85nn", "Lee"},
                                                                                      {std::string("A\0", 2), "x"}}) {
    const Result result = slot.run({"add-player", first, second});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("holds a control character"), std::string::npos) << result.err;
  }
  // One comparison after the loop covers all five refusals, since a write by any of them would
  // still show.
  EXPECT_TRUE(slot.changes(before).empty());
  // Blank, hyphen and apostrophe are accepted, so the refusal is about control characters and not
  // about anything beyond letters.
  EXPECT_EQ(slot.run({"add-player", "Ann", "Lee-Smith O'Neil"}).status, 0);
}

}  // namespace
}  // namespace fb
