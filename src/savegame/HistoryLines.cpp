/*
 * Merges entries and snapshots by walking both ascending lists from their ends, comparing numbers.
 * Entries 1 and 2 with snapshots 1 and 3 give snapshot 3, entry 2, entry 1, snapshot 1.
 */
#include "savegame/HistoryLines.h"

namespace fb {

std::vector<HistoryLine> historyLines(const History& history) {
  const std::vector<HistoryEntry> entries = history.entries();
  const std::vector<Snapshot> snapshots = history.snapshots();
  std::vector<HistoryLine> lines;
  lines.reserve(entries.size() + snapshots.size());
  auto snapshot = snapshots.rbegin();
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    // Newer snapshots whose own entry is not there stand above this entry.
    for (; snapshot != snapshots.rend() && snapshot->sequence > entry->sequence; ++snapshot)
      lines.emplace_back(*snapshot);
    lines.emplace_back(*entry);
    if (snapshot != snapshots.rend() && snapshot->sequence == entry->sequence) lines.emplace_back(*snapshot++);
  }
  // What remains is older than the oldest entry, or is every snapshot when there are no entries.
  for (; snapshot != snapshots.rend(); ++snapshot) lines.emplace_back(*snapshot);
  return lines;
}

}  // namespace fb
