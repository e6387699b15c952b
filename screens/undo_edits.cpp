// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/edit_screen.h"

namespace mapedit {

void EditScreen::undoEdit() {
  if (document.history().undoLoad()) {
    takeLoad(false);
    return;
  }
  const Change change = document.undo();
  if (!change.allowed) showImpossible();
  showChange(change);
}

void EditScreen::redoEdit() {
  if (document.history().redoLoad()) {
    takeLoad(true);
    return;
  }
  const Change change = document.redo();
  if (!change.allowed) showImpossible();
  showChange(change);
}

void EditScreen::takeLoad(bool redo) {
  // The whole block changes, the held cell with it.
  if (document.hold().holding) {
    showImpossible();
    return;
  }
  session.takeLoad(redo);
  showAnswer({true, {}});
}

}  // namespace mapedit
