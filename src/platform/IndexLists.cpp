#include "platform/IndexLists.h"

#include "platform/GameText.h"

#include <initializer_list>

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
  try {
    readIndexEntries(indexPath, kind, [&](const IndexEntry& entry) {
      if (!admits(filter, entry)) return;
      auto index = std::make_shared<const TIndex>(TIndex{entry.recordNumber});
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
