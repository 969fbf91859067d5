#pragma once
/// @file
/// What the window program says of itself on its command line: the text of
/// `fieldbook --help`, which its manual page is made from too.

namespace fb::app {

/// The window program's help, after its first line "usage: ...".
inline constexpr const char* windowProgramUsage = "usage: fieldbook [-h | --help] [-v | --version] [Qt options]\n";
inline constexpr const char* windowProgramHelp =
    "The savegame editor's windows: open a savegame slot, then edit its players,\n"
    "teams and managers, swap and add players, and run the utilities. Every change\n"
    "is kept in the slot's history, which can walk it back.\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the program's name and version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are taken as Qt takes them.\n"
    "fieldbook-cli does the same work from a shell: fieldbook-cli help.\n";

}  // namespace fb::app
