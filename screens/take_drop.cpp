// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/tables.h"
#include "screens/edit_screen.h"

namespace mapedit {

namespace {

constexpr int LineX = 335;
constexpr int PlaceLineY = 260;
// Leaves the start of the line, which is drawn again unchanged, and clears to the screen edge.
constexpr int TakenEraseX = 365;

}  // namespace

Task<> EditScreen::takeCell() {
  if (!document.take(cursorCell())) {
    co_await showImpossible();
    co_return;
  }
  if (mapFlags.showTunnels) views.flipShowTunnels();
  if (mapFlags.showMist) views.flipShowMist();
  graphics.putImage(TakenEraseX, PlaceLineY, erase.eraseInfoLine);
  graphics.drawText(LineX, PlaceLineY, readout.takenLine());
}

Task<> EditScreen::dropCell() {
  const std::string line = document.hold().holding ? readout.takenLine() : std::string();
  const Change change = document.drop(cursorCell());
  if (!change.allowed) {
    co_await showImpossible();
    co_return;
  }
  showChange(change);
  graphics.putImage(LineX, PlaceLineY, erase.eraseInfoLine);
  graphics.drawText(LineX, PlaceLineY, line);
}

}  // namespace mapedit
