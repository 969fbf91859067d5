// fieldbook-sample: writes a fictional savegame slot.
//
//   fieldbook-sample DIR [--slot N] [--release v1.56|v2.00|Italian] [--seed S]
//                        [--players P] [--teams T] [--managers M]

#include "runtime/IoError.h"
#include "sample/SampleSavegame.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr const char* usageText =
    "usage: fieldbook-sample DIR [--slot N] [--release v1.56|v2.00|Italian] [--seed S]\n"
    "                            [--players P] [--teams T] [--managers M]\n"
    "Writes pldata<N>.svg, tmdata<N>.svg, mgdata<N>.svg and gndata<N>.svg into DIR.\n";

// Accepts only text that is a number to its last character. An empty text, "12x", "-1", "+5" and
// anything above 4294967295 give no value.
std::optional<std::uint32_t> parseNumber(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Returns the exit code 2 so that main can report and leave in one statement. Failures of the file
// system end with 1 instead.
int usageError(const std::string& message) {
  std::fprintf(stderr, "fieldbook-sample: %s\n%s", message.c_str(), usageText);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fb::sample::SampleOptions options;
  std::optional<std::string> directory;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usageText, stdout);
      return 0;
    }
    // Only two dashes make an option, so "-x" is taken as the directory.
    if (!arg.starts_with("--")) {
      if (directory) return usageError("more than one directory given");
      directory = std::string(arg);
      continue;
    }
    if (i + 1 >= argc) return usageError(std::string(arg) + " needs a value");
    // The value is taken before the option's name is checked, so "--foo 5" is reported as an
    // unknown option but "--foo bar" as lacking a whole number. An option given twice keeps its
    // last value.
    const std::string_view value = argv[++i];
    if (arg == "--release") {
      const auto release = fb::releaseFromText(value);
      if (!release) return usageError("unknown release \"" + std::string(value) + "\"");
      options.release = *release;
      continue;
    }
    const auto number = parseNumber(value);
    if (!number) return usageError(std::string(arg) + " needs a whole number, not \"" + std::string(value) + "\"");
    if (arg == "--slot") {
      // Numbers too large for an int turn negative here and are then refused by the slot's 1 to 9
      // check.
      options.slot = static_cast<int>(*number);
    } else if (arg == "--seed") {
      options.seed = *number;
    } else if (arg == "--players") {
      options.players = *number;
    } else if (arg == "--teams") {
      options.teams = *number;
    } else if (arg == "--managers") {
      options.managers = *number;
    } else {
      return usageError("unknown option " + std::string(arg));
    }
  }
  if (!directory) return usageError("no directory given");

  try {
    // Comes first because the writer expects the directory to exist. One that is already there is
    // no error.
    std::filesystem::create_directories(*directory);
    fb::sample::writeSampleSavegame(*directory, options);
  } catch (const std::invalid_argument& e) {
    // Counts and slots out of range are found by the writer, not by the parsing above, and are
    // reported like any other wrong argument.
    return usageError(e.what());
  } catch (const fb::rt::IoError& e) {
    std::fprintf(stderr, "fieldbook-sample: %s: %s\n", e.path().c_str(), e.what());
    return 1;
  } catch (const std::filesystem::filesystem_error& e) {
    std::fprintf(stderr, "fieldbook-sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
