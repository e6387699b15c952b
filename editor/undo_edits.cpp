// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/edit_screen.h"

namespace mapedit {

namespace {

// Whether a step would change the cell that is held or the places of its character: putting
// those back under a held cell would let the drop copy a stronghold.
bool touchesHeldCell(const UndoStep& step, const EditorState& state) {
  if (stepTouches(step, mapCellOffset(state.heldX + 1, state.heldY + 1))) return true;
  if (state.heldIndex < 1 || state.heldIndex > CharacterCount) return false;
  const std::size_t character = state.heldIndex - 1u;
  for (std::size_t table : {PosXOffset, PosYOffset, Pos2XOffset, Pos2YOffset})
    if (stepTouches(step, table + character)) return true;
  return false;
}

}  // namespace

void EditScreen::undoEdit() {
  if (undoLog.undoLoad())
    takeLoad(false);
  else
    takeStep(undoLog.undoStep(), false);
}

void EditScreen::redoEdit() {
  if (undoLog.redoLoad())
    takeLoad(true);
  else
    takeStep(undoLog.redoStep(), true);
}

void EditScreen::takeLoad(bool redo) {
  // The whole block changes, the held cell with it.
  if (state.holding) {
    showImpossible();
    return;
  }
  session.takeLoad(redo);
  showAnswer({true, {}});
}

void EditScreen::takeStep(const UndoStep* step, bool redo) {
  if (!step) return;
  if (state.holding && touchesHeldCell(*step, state)) {
    showImpossible();
    return;
  }
  if (redo)
    undoLog.redo();
  else
    undoLog.undo();
  // redrawCell draws the cell at drawX, drawY and puts the cursor there; it comes back after.
  const std::int16_t cursorX = state.cursorX;
  const std::int16_t cursorY = state.cursorY;
  step->forEachOffset([&](std::size_t offset) {
    if (offset < MapBlockOffset) return;
    const int cell = static_cast<int>(offset - MapBlockOffset);
    state.drawX = static_cast<std::int16_t>(cell % MapColumns + 1);
    state.drawY = static_cast<std::int16_t>(cell / MapColumns + 1);
    redrawCell();
  });
  state.drawX = state.cursorX = cursorX;
  state.drawY = state.cursorY = cursorY;
}

}  // namespace mapedit
