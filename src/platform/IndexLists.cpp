#include "platform/IndexLists.h"

#include "platform/GameText.h"

#include <initializer_list>
#include <memory>

namespace fb::platform {

namespace {

bool admits(IndexFilter filter, const IndexEntry& entry) {
  return filter == IndexFilter::None || entry.nationFlag != 0;
}

void fillLists(std::initializer_list<NameList*> lists, const std::string& indexPath, IndexKind kind,
               IndexFilter filter) {
  for (NameList* list : lists) list->clear();
  const auto finishAll = [&] {
    for (NameList* list : lists) list->finish();
  };
  // TIndex objects come in blocks of one allocation each: a refill releases
  // 65,535 of them, and one heap block apiece made that slower than the read.
  constexpr std::size_t blockSize = 1024;
  std::shared_ptr<TIndex[]> block;
  std::size_t used = blockSize;
  try {
    readIndexEntries(indexPath, kind, [&](const IndexEntry& entry) {
      if (!admits(filter, entry)) return;
      if (used == blockSize) {
        block = std::make_shared<TIndex[]>(blockSize);
        used = 0;
      }
      TIndex* slot = &block[used++];
      slot->recordNumber = entry.recordNumber;
      const std::shared_ptr<const TIndex> index(block, slot);
      const QString text = fromGameText(entry.name);
      for (NameList* list : lists) list->append(text, index);
    });
  } catch (...) {
    finishAll();  // the records read before the failure stay listed
    throw;
  }
  finishAll();
}

}  // namespace

void fillFromIndex(NameList& list, const std::string& indexPath, IndexKind kind, IndexFilter filter) {
  fillLists({&list}, indexPath, kind, filter);
}

void fillFromIndex(NameList& first, NameList& second, const std::string& indexPath, IndexKind kind,
                   IndexFilter filter) {
  fillLists({&first, &second}, indexPath, kind, filter);
}

}  // namespace fb::platform
