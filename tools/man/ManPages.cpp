// fieldbook-manpage: writes the manual pages at build time, from the texts the
// programs print themselves (fieldbook-cli's command table, the window
// program's --help), so that a page cannot say other than the program.
//
//   fieldbook-manpage fieldbook-cli|fieldbook VERSION PAGE.1

#include "app/WindowProgramText.h"
#include "cli/CommandTable.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

/// @p text as roff text: backslashes and minus signs escaped, the arrow of
/// the change lines as roff's own, a line that would start a request kept as text.
std::string roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The zero-width \& comes first on the line, so roff no longer sees the dot or quote as a
    // control character. The start of the text counts as a line start too.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    // Set after the test above, because it describes the position of the next character.
    lineStart = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (text.substr(i, 3) == "\u2192") {
      // The arrow is three bytes in UTF-8; two are skipped here and the third by the loop's own
      // step. Near the end substr just returns fewer bytes, which do not match.
      out += "\\(->";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

/// A paragraph of the help, its lines joined: roff fills them itself.
std::string paragraph(std::string_view text) {
  // Trailing newlines go first, or they would turn into trailing blanks: "a\nb\n" becomes "a b"
  // and one newline. Once joined, only the first character can need roff's line-start guard.
  std::string joined(text);
  while (!joined.empty() && joined.back() == '\n') joined.pop_back();
  for (char& c : joined) {
    if (c == '\n') c = ' ';
  }
  return roff(joined) + "\n";
}

// Writes the title line and the NAME section, which have to come before everything else on a page.
// The empty third argument of .TH is the date, so the output depends on the arguments alone.
void header(std::ostream& out, const std::string& name, const std::string& version, const std::string& summary) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  out << ".TH " << upper << " 1 \"\" \"fieldbook " << roff(version) << "\" \"User Commands\"\n"
      << ".SH NAME\n"
      << roff(name) << " \\- " << roff(summary) << "\n";
}

// Commands and options come from the tables and pass through roff() or paragraph(), so a new entry
// appears by itself. The synopsis, description, exit statuses and environment are literals already
// in roff form: they need their own escapes and must be changed by hand.
void cliPage(std::ostream& out, const std::string& version) {
  using namespace fb::cli;
  header(out, "fieldbook-cli", version, "edit Championship Manager 2 savegames from a shell");
  out << ".SH SYNOPSIS\n"
      << ".B fieldbook\\-cli\n"
      << ".I DIR SLOT\n"
      << "[\\fB\\-\\-release\\fR \\fBv1.56\\fR|\\fBv2.00\\fR|\\fBItalian\\fR] [\\fIOPTION\\fR]... "
         "\\fICOMMAND\\fR [\\fIARGUMENT\\fR]...\n"
      << ".br\n"
      << ".B fieldbook\\-cli\n"
      << "\\fBhelp\\fR [\\fICOMMAND\\fR] | \\fBfields player\\fR|\\fBteam\\fR|\\fBmanager\\fR | "
         "\\fBversion\\fR | \\fB\\-\\-version\\fR\n"
      << ".SH DESCRIPTION\n"
      << "The savegame work of the windows of\n.BR fieldbook (1)\n"
         "from a shell or a script, on the files of one savegame slot (1 to 9) in the folder DIR.\n"
         "Every command but open works through the three index files that open builds.\n"
         "Every writing command is kept in the slot's history, so that undo and restore can walk it back.\n"
      << ".SH COMMANDS\n";
  for (const Command& command : commands()) {
    // The synopsis of `help COMMAND`: the name in bold, what it takes in italics.
    out << ".TP\n";
    // .BI sets its arguments in bold and italics by turns and joins them without a gap, so the
    // blank has to stand inside the quotes: undo taking [N] gives .BI undo " [N]".
    if (command.arguments.empty()) out << ".B " << roff(command.name) << "\n";
    else out << ".BI " << roff(command.name) << " \" " << roff(command.arguments) << "\"\n";
    out << paragraph(command.help);
  }
  out << ".SH OPTIONS\n";
  for (const Option& option : options()) {
    out << ".TP\n";
    // .BR alternates bold and roman, which leaves the comma between the two names roman. The short
    // name is tested first, so a value is printed only for an option without one.
    if (!option.shortName.empty()) out << ".BR " << roff(option.shortName) << " \", \" " << roff(option.name) << "\n";
    else if (!option.value.empty()) out << ".BI " << roff(option.name) << " \" " << roff(option.value) << "\"\n";
    else out << ".B " << roff(option.name) << "\n";
    // Unlike a command's help, this text keeps its line breaks, and roff() guards each new line.
    out << roff(option.help) << "\n";
  }
  out << ".SH EXIT STATUS\n"
      << ".TP\n.B 0\nDone.\n"
      << ".TP\n.B 1\nAn I/O error, a write refused, or output that could not be written; nothing written.\n"
      << ".TP\n.B 2\nA usage error; nothing written.\n"
      << ".SH ENVIRONMENT\n"
      << ".TP\n.B XDG_DATA_HOME\nThe slot's history and snapshots are kept in "
         "\\fI$XDG_DATA_HOME/fieldbook/history\\fR (by default \\fI~/.local/share/fieldbook/history\\fR).\n"
      << ".SH SEE ALSO\n"
      << ".BR fieldbook (1);\n"
         "field names and examples in\n.I /usr/share/doc/fieldbook/docs/cli.md\n";
}

// Derives the page from the --help text by the shape of its lines: two blanks and a dash make an
// option, two known openings make a paragraph of their own, and the rest is description. A change
// to the layout of that text has to keep to these shapes.
void windowPage(std::ostream& out, const std::string& version) {
  header(out, "fieldbook", version, "savegame editor for Championship Manager 2");
  out << ".SH SYNOPSIS\n"
      << ".B fieldbook\n"
      << "[\\fB\\-h\\fR|\\fB\\-\\-help\\fR] [\\fB\\-v\\fR|\\fB\\-\\-version\\fR] [\\fIQt options\\fR]\n"
      << ".SH DESCRIPTION\n";
  // The help's paragraph, then its option lines ("  -h, --help  text").
  std::istringstream help(fb::app::windowProgramHelp);
  std::string description;
  for (std::string line; std::getline(help, line);) {
    if (line.rfind("  -", 0) == 0) {
      // True at the first option line after some description, which is where the gathered text and
      // the OPTIONS heading are written. Description text is printed only here, so it has to stand
      // before an option line.
      if (!description.empty()) {
        out << paragraph(description) << ".SH OPTIONS\n";
        description.clear();
      }
      // The search starts past the indent. In "  -h, --help  text" the gap is at 12, so the name
      // is the 10 characters from 2 on and the text starts at 14. An option line needs this double
      // blank: without it gap is npos and the second substr throws std::out_of_range.
      const std::size_t gap = line.find("  ", 2);
      out << ".TP\n.B " << roff(line.substr(2, gap - 2)) << "\n"
          << roff(line.substr(line.find_first_not_of(' ', gap))) << "\n";
    } else if (line.rfind("Qt's", 0) == 0 || line.rfind("fieldbook-cli", 0) == 0) {
      // .PP ends the indented option list, so the line is not read as part of the last option.
      out << ".PP\n" << roff(line) << "\n";
    } else {
      description += line + "\n";
    }
  }
  out << ".SH ENVIRONMENT\n"
      << ".TP\n.B XDG_DATA_HOME\nThe history of every slot changed is kept in "
         "\\fI$XDG_DATA_HOME/fieldbook/history\\fR (by default \\fI~/.local/share/fieldbook/history\\fR).\n"
      << ".TP\n.B XDG_RUNTIME_DIR\nWhen it is not set, a private folder "
         "\\fIfieldbook\\-runtime\\-UID\\fR in the temporary folder is used.\n"
      << ".SH SEE ALSO\n"
      << ".BR fieldbook\\-cli (1)\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: fieldbook-manpage fieldbook-cli|fieldbook VERSION FILE\n";
    return 2;
  }
  const std::string page = argv[1];
  // The page is built in memory first, so an unknown page name leaves the output file untouched.
  std::ostringstream out;
  if (page == "fieldbook-cli") cliPage(out, argv[2]);
  else if (page == "fieldbook") windowPage(out, argv[2]);
  else {
    std::cerr << "fieldbook-manpage: no page '" << page << "'\n";
    return 2;
  }
  // Binary mode keeps the line ends as LF on every platform.
  std::ofstream file(argv[3], std::ios::binary);
  file << out.str();
  // Closing flushes the buffer, so the test below sees a failed open, a failed write and a failed
  // flush alike.
  file.close();
  if (!file) {
    std::cerr << "fieldbook-manpage: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
