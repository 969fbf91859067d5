#pragma once
/// @file
/// A slot's history as people read it (the CLI's `history`, the windows'
/// History list): its changes and snapshots in one list, newest first.

#include "savegame/History.h"

#include <variant>
#include <vector>

namespace fb {

/// One line of the list: a committed change or a snapshot.
using HistoryLine = std::variant<HistoryEntry, Snapshot>;

/// The entries and snapshots of @p history, newest first. Snapshot k was
/// taken just before entry k, so it stands just below that entry: the way
/// back from it and from everything above it. Throws as History::entries().
std::vector<HistoryLine> historyLines(const History& history);

}  // namespace fb
