// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/views.h"

namespace mapedit {

namespace {

// Draws the small map through the renderer, marks the cursor's cell and turns screen points back
// into cells. Cells count from 1 and pixels from 0, so both directions shift by one.
constexpr int SmallCell = SmallCellSize;

static_assert(SmallCell * MapColumns <= ScreenWidth && SmallCell * MapRows <= ScreenHeight,
              "the small map lies inside the screen");

}  // namespace

void Views::drawFullMap() {
  drawMapRows(1, MapRows);
}

void Views::drawMapRows(int firstRow, int rows) {
  renderer.drawSmallRowsInPlace(graphics, block_, mapFlags, firstRow, rows);
}

void Views::drawCursor(CellPosition at) {
  const int left = SmallCell * (at.x - 1);
  // Cell x = 3 starts at pixel 10 and ends at 14, so left + 4 stays inside the cell.
  const int top = SmallCell * (at.y - 1);
  graphics.setColour(LightMagenta);
  graphics.drawRectangle(left, top, left + 4, top + 4);
  graphics.setColour(White);
  graphics.drawRectangle(left + 1, top + 1, left + 3, top + 3);
}

void Views::flipShowTunnels() {
  mapFlags.showTunnels = !mapFlags.showTunnels;
  drawFullMap();
}

void Views::flipShowMist() {
  mapFlags.showMist = !mapFlags.showMist;
  drawFullMap();
}

std::optional<CellPosition> Views::smallMapCellAt(int x, int y) {
  // Negative points must go before the division, which truncates towards zero: x = -3 would
  // otherwise give column 1.
  if (x < 0 || y < 0 || x >= SmallCell * MapColumns || y >= SmallCell * MapRows)
    return std::nullopt;
  return CellPosition{x / SmallCell + 1, y / SmallCell + 1};
}

}  // namespace mapedit
