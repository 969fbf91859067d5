/*
 * Builds the shared context on the first call and returns it thereafter.
 */
#include "savegame/SavegameContext.h"

namespace fb {

SavegameContext& savegameContext() {
  static SavegameContext context;
  return context;
}

}  // namespace fb
