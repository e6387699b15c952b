// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/tools/stroke.h"

#include <algorithm>
#include <cstdlib>

namespace mapedit {

std::vector<CellPosition> cellsAlong(CellPosition from, CellPosition to) {
  // Bresenham's line, one cell per step along the longer axis.
  const int dx = std::abs(to.x - from.x);
  // dy is kept negative so that one error term serves both axes.
  const int dy = -std::abs(to.y - from.y);
  const int stepX = from.x < to.x ? 1 : -1;
  const int stepY = from.y < to.y ? 1 : -1;
  std::vector<CellPosition> cells;
  cells.reserve(static_cast<std::size_t>(std::max(dx, -dy)));
  CellPosition at = from;
  // From (1,1) to (4,2), dx is 3, dy is -1 and error starts at 2; the cells are (2,1), (3,2),
  // (4,2).
  int error = dx + dy;
  while (at.x != to.x || at.y != to.y) {
    // Taken once for both tests: when both pass, the step goes through a corner.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      at.y += stepY;
    }
    cells.push_back(at);
  }
  return cells;
}

}  // namespace mapedit

namespace mapedit {

Change StrokeTool::press(Document& document, CellPosition at) {
  last_ = at;
  return document.paint(at, brush_, clear_);
}

Change StrokeTool::move(Document& document, CellPosition to) {
  Change change;
  if (to == last_) return change;
  for (const CellPosition& at : cellsAlong(last_, to))
    if (onMap(at.x, at.y)) change.add(document.paint(at, brush_, clear_));
  // Kept even off the map, so that the line back in starts where the pointer really was.
  last_ = to;
  return change;
}

}  // namespace mapedit
