// `export` against a plain reference: every field read from the file on its
// own (readField, readSquad) and printed with std::to_string, over records
// whose bytes hold the edge of every encoding, names that need escaping and
// quoting, squads longer than a squad's room; and the CSV's RFC 4180 form.

#include "cli/Cli.h"
#include "cli/RecordFields.h"
#include "cli/RecordOutput.h"
#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamFile.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fb {
namespace {

using cli::FieldDescription;
using cli::RecordKind;
using cli::RecordValues;
using cli::Shape;
using cli::Value;

struct ExportSlot {
  test::TempDir dir;
  SavegameFiles files;
  Release release;

  explicit ExportSlot(Release r) : files(savegameFiles(dir.path().string(), 2)), release(r) {
    sample::SampleOptions options;
    options.release = release;
    options.slot = 2;
    options.players = 40;
    options.teams = 30;
    options.managers = 20;
    sample::writeSampleSavegame(dir.path().string(), options);
    EXPECT_EQ(run({"open"}).first, 0);
  }

  std::pair<int, std::string> run(std::vector<std::string> args) const {
    args.insert(args.begin(), {dir.path().string(), "2", "--release", std::string(releaseText(release))});
    std::ostringstream out, err;
    const int status = cli::runCli(args, out, err, cli::Environment{false});
    return {status, out.str() + err.str()};
  }
};

struct KindFiles {
  RecordKind kind;
  const char* word;
  std::string data;
  std::string index;
};

std::vector<KindFiles> kinds(const ExportSlot& slot) {
  return {{RecordKind::Player, "players", slot.files.playerDataPath, slot.files.playerIndexPath},
          {RecordKind::Team, "teams", slot.files.teamDataPath, slot.files.teamIndexPath},
          {RecordKind::Manager, "managers", slot.files.managerDataPath, slot.files.managerIndexPath}};
}

std::pair<std::string, std::uint32_t> indexed(RecordKind kind, const std::string& path, std::uint32_t k) {
  switch (kind) {
    case RecordKind::Player: {
      const auto r = readPlayerIndexRecord(path, k);
      return {r.name, r.recordPosition};
    }
    case RecordKind::Team: {
      const auto r = readTeamIndexRecord(path, k);
      return {r.name, r.recordPosition};
    }
    case RecordKind::Manager: {
      const auto r = readManagerIndexRecord(path, k);
      return {r.name, r.recordPosition};
    }
  }
  return {};
}

/// One value as text, read field by field: "null", a number, or numbers joined by @p separator.
std::string referenceValue(rt::ByteFile& file, std::uint32_t at, Release release, const FieldDescription& d,
                           const std::string& separator, bool brackets) {
  std::vector<std::int64_t> list;
  switch (d.shape) {
    case Shape::Number: return std::to_string(readField(file, at, d.field));
    case Shape::Reference: {
      const std::int64_t n = readField(file, at, d.field);
      return n == 0xFFFF ? "null" : std::to_string(n);
    }
    case Shape::Ratings:
      for (const auto& slot : player::positionRatingSlots) {
        const auto byte = static_cast<std::uint8_t>(readField(file, at, player::positionRatingBytes[slot.byteIndex]));
        list.push_back(player::decodeRating(byte, slot.lowBit));
      }
      break;
    case Shape::Skills:
      for (std::size_t i = 0; i < player::skillCount; ++i) list.push_back(readField(file, at, player::skillField(i)));
      break;
    case Shape::Squad:
      for (const std::uint16_t p : readSquad(file, at, release)) list.push_back(p);
      break;
  }
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i) text += (i ? separator : "") + std::to_string(list[i]);
  return brackets ? "[" + text + "]" : text;
}

std::string referenceJsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string referenceExport(const ExportSlot& slot, const KindFiles& k, bool csv) {
  const auto descriptions = cli::fieldDescriptions(k.kind, slot.release);
  rt::ByteFile file(k.data, rt::ByteFile::Mode::Read);
  std::string out;
  if (csv) {
    out += "number,name";
    for (const auto& d : descriptions) {
      if (d.shape == Shape::Ratings || d.shape == Shape::Skills) {
        for (const auto name : cli::elementNames(d.shape)) out += "," + std::string(name);
      } else {
        out += "," + std::string(d.name);
      }
    }
    out += "\r\n";
  }
  const std::uint32_t count = indexRecordCount(k.index, indexKind(k.kind));
  for (std::uint32_t n = 0; n < count; ++n) {
    const auto [rawName, at] = indexed(k.kind, k.index, n);
    const std::string name = rt::decodeCp1252(rawName);
    if (csv) {
      const bool quote = name.find_first_of(",\"\r\n") != std::string::npos;
      std::string cell = name;
      if (quote) {
        cell.clear();
        for (const char c : name) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
        cell = "\"" + cell + "\"";
      }
      out += std::to_string(n) + "," + cell;
      for (const auto& d : descriptions) {
        const bool columns = d.shape == Shape::Ratings || d.shape == Shape::Skills;
        const std::string value = referenceValue(file, at, slot.release, d, columns ? "," : " ", false);
        out += "," + (value == "null" ? std::string() : value);
      }
      out += "\r\n";
    } else {
      out += "{\"number\":" + std::to_string(n) + ",\"name\":" + referenceJsonString(name);
      for (const auto& d : descriptions) {
        const bool list = d.shape == Shape::Ratings || d.shape == Shape::Skills || d.shape == Shape::Squad;
        out += ",\"" + std::string(d.name) + "\":" + referenceValue(file, at, slot.release, d, ",", list);
      }
      out += "}\n";
    }
  }
  return out;
}

void writeBytes(const std::string& path, std::uint64_t at, const test::Bytes& bytes) {
  rt::ByteFile file(path, rt::ByteFile::Mode::ReadWrite);
  file.seek(at);
  file.write(bytes);
  file.close();
}

/// Gives record @p n of @p k's data file the name @p name: a team's first
/// name part; a player's or manager's second name after an empty first name
/// (a manager's list name then starts with a blank). The
/// records after it move, so the slot is opened again afterwards.
void rename(const KindFiles& k, Release release, std::uint32_t n, const std::string& name) {
  test::Bytes bytes = test::readFile(k.data);
  const int parts = k.kind == RecordKind::Team ? 4 : 2;
  const std::size_t block = k.kind == RecordKind::Player ? player::blockLength
                            : k.kind == RecordKind::Team ? team::teamBlockLength(release)
                                                         : manager::blockLength(release);
  std::size_t at = 2;
  for (std::uint32_t i = 0; i < n; ++i) {
    for (int part = 0; part < parts; ++part) at += 2 + bytes[at];
    at += block;
  }
  const auto part = [](const std::string& text) {
    test::Bytes p{static_cast<std::uint8_t>(text.size()), 0x5A};
    p.insert(p.end(), text.begin(), text.end());
    return p;
  };
  std::size_t end = at;
  for (int i = 0; i < (k.kind == RecordKind::Team ? 1 : 2); ++i) end += 2 + bytes[end];
  test::Bytes names = k.kind == RecordKind::Team ? part(name) : part("");
  if (k.kind != RecordKind::Team) {
    const test::Bytes second = part(name);
    names.insert(names.end(), second.begin(), second.end());
  }
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), names.begin(), names.end());
  test::writeFile(k.data, bytes);
}

/// Record n's fields all at their largest raw value (n = 1), all zero (n = 2),
/// a signed 32-bit field at its smallest and a flag byte of 2 (n = 3); names
/// that JSON escapes and CSV quotes, held by the data file and built into the
/// index by an open; squads of 0, 33 and 255 entries (the last reaching past
/// a squad's room into the rest of the block).
void spoil(const ExportSlot& slot, const KindFiles& k) {
  // Upper case: the player index upper-cases a to z.
  const std::string names[] = {"SMITH, \"JR.\"", std::string("A\\B\x01\x1F") + "\x80\x99", "\x81\x8D\x8F\x90\x9D\xFF"};
  for (std::uint32_t n = 4; n < 7; ++n) rename(k, slot.release, n, names[n - 4]);
  ASSERT_EQ(slot.run({"open"}).first, 0);
  const auto descriptions = cli::fieldDescriptions(k.kind, slot.release);
  for (std::uint32_t n = 1; n <= 3; ++n) {
    const std::uint32_t at = indexed(k.kind, k.index, n).second;
    for (const auto& d : descriptions) {
      if (d.shape != Shape::Number && d.shape != Shape::Reference) continue;
      test::Bytes bytes(d.field.width(), n == 1 ? 0xFF : 0x00);
      if (n == 3 && d.field.encoding == Encoding::I32) bytes = {0x00, 0x00, 0x00, 0x80};
      if (n == 3 && d.field.encoding == Encoding::Flag) bytes = {0x02};
      writeBytes(k.data, at + d.field.offset, bytes);
    }
  }
  if (k.kind == RecordKind::Team) {
    const std::uint8_t counts[] = {0, team::squadCapacity, 255};
    for (std::uint32_t n = 7; n < 10; ++n) {
      const std::uint32_t at = indexed(k.kind, k.index, n).second;
      writeBytes(k.data, at + team::squadCountField(slot.release).offset, {counts[n - 7]});
    }
  }
}

TEST(CliExportBytes, ExportPrintsWhatFieldByFieldReadsGiveAtEveryEdge) {
  for (const Release release : {Release::v200, Release::v156, Release::Italian}) {
    SCOPED_TRACE(std::string(releaseText(release)));
    ExportSlot slot(release);
    for (const KindFiles& k : kinds(slot)) {
      SCOPED_TRACE(k.word);
      spoil(slot, k);
      for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "csv" : "json");
        std::vector<std::string> args{"export", k.word};
        if (csv) args.push_back("--csv");
        const auto [status, out] = slot.run(args);
        ASSERT_EQ(status, 0) << out;
        const std::string expected = referenceExport(slot, k, csv);
        ASSERT_EQ(out.size(), expected.size());
        EXPECT_EQ(out, expected);
      }
    }
  }
}

// Numbers are written a digit pair at a time up to 9,999: every length and
// the edges between them, as std::to_string writes them.
TEST(CliExportBytes, NumbersOfEveryLengthAreWrittenAsToStringWritesThem) {
  const auto descriptions = cli::fieldDescriptions(RecordKind::Manager, Release::v200);
  const std::int64_t numbers[] = {0,    9,     10,    99,       100, 101, 999,  1000,          1009,      1900,
                                  9999, 10000, 65535, 16777215, -1,  -10, -100, -2147483648LL, 2147483647};
  for (const std::int64_t number : numbers) {
    RecordValues record;
    record.number = static_cast<std::uint32_t>(number & 0xFFFF);
    record.name = "N";
    record.values.assign(descriptions.size(), Value::of(number));
    std::string line;
    cli::appendJson(line, descriptions, record);
    std::string expected = "{\"number\":" + std::to_string(record.number) + ",\"name\":\"N\"";
    for (const FieldDescription& d : descriptions)
      expected += ",\"" + std::string(d.name) + "\":" + std::to_string(number);
    EXPECT_EQ(line, expected + "}\n");
  }
}

TEST(CliExportBytes, CsvLinesEndInCrLfAndOnlyCellsThatNeedItAreQuoted) {
  ExportSlot slot(Release::v200);
  const KindFiles players = kinds(slot)[0];
  spoil(slot, players);
  const std::string csv = slot.run({"export", "players", "--csv"}).second;
  std::size_t lineCount = 0;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    if (csv[i] != '\n') continue;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(csv[i - 1], '\r') << "line " << lineCount;
    ++lineCount;
  }
  EXPECT_EQ(lineCount, 41u);  // the header and 40 players
  EXPECT_EQ(csv.back(), '\n');
  EXPECT_NE(csv.find("\r\n4,\"SMITH, \"\"JR.\"\"\","), std::string::npos);
  EXPECT_NE(csv.find("\r\n5,A\\B\x01\x1F\xE2\x82\xAC\xE2\x84\xA2,"), std::string::npos) << "no quotes without need";
  EXPECT_EQ(cli::csvCell("a\rb"), "\"a\rb\"");
  EXPECT_EQ(cli::csvCell("a\nb"), "\"a\nb\"");
  EXPECT_EQ(cli::csvCell(""), "");
}

/// A data file shorter than its count says: the records before the cut are
/// printed whole, then the error, as a field-by-field export did.
TEST(CliExportBytes, ACutDataFilePrintsTheRecordsBeforeTheCut) {
  ExportSlot slot(Release::v200);
  const auto whole = slot.run({"export", "players"});
  ASSERT_EQ(whole.first, 0);
  const std::uint32_t tenth = readPlayerIndexRecord(slot.files.playerIndexPath, 10).recordPosition;
  std::filesystem::resize_file(slot.files.playerDataPath, tenth + 100);
  // The index still matches the count at offset 0, so the export runs into the cut.
  const auto cut = slot.run({"export", "players"});
  EXPECT_EQ(cut.first, 1);
  std::size_t tenLines = 0;
  for (int i = 0; i < 10; ++i) tenLines = whole.second.find('\n', tenLines) + 1;
  EXPECT_EQ(cut.second.substr(0, tenLines), whole.second.substr(0, tenLines));
  EXPECT_NE(cut.second.find("Read beyond end of file", tenLines), std::string::npos) << cut.second;
}

}  // namespace
}  // namespace fb
