#pragma once
/// @file
/// The windows' way into fb::runWrite: a write refused before it began (the
/// slot is busy, no backup could be made, the savegame has changed) is shown
/// as a plain message; an I/O error goes on to the error boundary after the
/// bytes already written are put back.

#include "savegame/FileSet.h"

#include <functional>
#include <string>
#include <vector>

namespace fb::platform {

/// Runs @p write as one writing operation on the slot of @p files, which
/// writes the files @p written (see fb::runWrite), named in the slot's
/// history by @p action, what the window did ("Player editor: Save ANDERSON").
/// Returns false, having shown the refusal, when nothing was written.
bool guardedWrite(const SavegameFiles& files, const std::vector<std::string>& written, const std::string& action,
                  const std::function<void()>& write);

/// Runs @p operation, which writes through fb::runWrite itself (fb::undoChanges,
/// fb::restoreSnapshot), or a write's check that refuses with WriteRefused
/// before anything is asked or written. Returns false, having shown the
/// refusal as guardedWrite does, when it was refused with nothing written.
bool showingRefusal(const std::function<void()>& operation);

}  // namespace fb::platform
