// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/edit_screen.h"
#include "gamedata/tables.h"

namespace mapedit {

namespace {

// Carries a map cell from one place to another in two commands, with the held fields of state as
// the link between them. takeCell records the cell, its character and its position, and dropCell
// passes these to mapEdits.drop, which may refuse; a refused drop leaves the hold in place for
// another try.
constexpr int LineX = 335;
constexpr int PlaceLineY = 260;
// Leaves the start of the line, which is drawn again unchanged, and clears to the screen edge.
constexpr int TakenEraseX = 365;
constexpr std::string_view TakenSuffix = " has been taken";

}  // namespace

void EditScreen::takeCell() {
  if (!mapEdits.mayTake(cursorCell())) {
    showImpossible();
    return;
  }
  if (state.showTunnels) flipShowTunnels();
  if (state.showMist) flipShowMist();
  state.heldIndex = state.charAtCursor;
  state.heldCell = mapGrid.cell(state.cursorX, state.cursorY);
  // Held positions count from 0 while the cursor counts from 1: column 1 is kept as 0, and
  // dropCell adds the 1 back.
  state.heldX = static_cast<std::uint8_t>(state.cursorX - 1);
  state.heldY = static_cast<std::uint8_t>(state.cursorY - 1);
  state.holding = true;
  graphics.putImage(TakenEraseX, PlaceLineY, erase.eraseInfoLine);
  state.takenLine = state.savedPlaceLine;
  state.takenLine += TakenSuffix;
  if (state.takenLine.size() > MaxTextLength) state.takenLine.resize(MaxTextLength);
  graphics.drawText(LineX, PlaceLineY, state.takenLine);
}

void EditScreen::dropCell() {
  const int sourceX = state.heldX + 1;
  const int sourceY = state.heldY + 1;
  if (!state.holding || !onMap(sourceX, sourceY) ||
      !mapEdits.drop({sourceX, sourceY}, cursorCell(), state.heldCell, state.heldIndex)) {
    showImpossible();
    return;
  }
  // redrawCell moves the cursor to the cell it draws, so the target is remembered here and drawn
  // last, which brings the cursor back.
  const std::int16_t targetX = state.cursorX;
  const std::int16_t targetY = state.cursorY;
  state.drawX = static_cast<std::int16_t>(sourceX);
  state.drawY = static_cast<std::int16_t>(sourceY);
  redrawCell();
  state.drawX = targetX;
  state.drawY = targetY;
  redrawCell();
  state.heldCell = 0;
  graphics.putImage(LineX, PlaceLineY, erase.eraseInfoLine);
  graphics.drawText(LineX, PlaceLineY, state.savedPlaceLine);
  state.holding = false;
}

}  // namespace mapedit
