// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/edit_screen.h"

namespace mapedit {

// Steps back or forward through the edits. When the history reports a file load as the next step,
// takeLoad hands it to the session, unless a cell is held. Otherwise the document makes the step
// and its change is shown.
Task<> EditScreen::undoEdit() {
  if (document.history().undoLoad()) {
    co_await takeLoad(false);
    co_return;
  }
  const Change change = document.undo();
  if (!change.allowed) co_await showImpossible();
  showChange(change);
}

Task<> EditScreen::redoEdit() {
  if (document.history().redoLoad()) {
    co_await takeLoad(true);
    co_return;
  }
  const Change change = document.redo();
  if (!change.allowed) co_await showImpossible();
  showChange(change);
}

Task<> EditScreen::takeLoad(bool redo) {
  // The whole block changes, the held cell with it.
  if (document.hold().holding) {
    co_await showImpossible();
    co_return;
  }
  session.takeLoad(redo);
  co_await showAnswer({true, {}});
}

}  // namespace mapedit
