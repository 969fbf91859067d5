#include "platform/IndexLists.h"

#include "platform/GameText.h"

#include <deque>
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
  // The TIndex objects of one fill live in one block; each entry holds a
  // share of it, so the block goes when the last list lets go of it.
  auto block = std::make_shared<std::deque<TIndex>>();
  const std::shared_ptr<const void> owner = block;
  QString text;  // one buffer for every name
  try {
    readIndexEntries(indexPath, kind, [&](const IndexEntry& entry) {
      if (!admits(filter, entry)) return;
      block->push_back(TIndex{entry.recordNumber});  // a deque never moves its elements
      assignGameText(text, entry.name);
      for (NameList* list : lists) list->append(text, &block->back(), owner);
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
