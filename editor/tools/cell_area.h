// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

#include "editor/map_edits.h"
#include "gamedata/tables.h"

namespace mapedit {

// A rectangle of map cells, 1-based, its edges included.
struct CellArea {
  int left = 1;
  int top = 1;
  int right = 1;
  int bottom = 1;

  // The rectangle with these two cells at opposite corners.
  static CellArea between(CellPosition a, CellPosition b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool contains(CellPosition at) const {
    return at.x >= left && at.x <= right && at.y >= top && at.y <= bottom;
  }
  // Its part on the map; the area must overlap it.
  CellArea onMap() const {
    return {std::max(left, 1), std::max(top, 1), std::min(right, MapColumns),
            std::min(bottom, MapRows)};
  }
  // Its cells, which must lie on the map.
  CellMask mask() const {
    CellMask cells;
    const std::uint64_t row = (~std::uint64_t{0} >> (MapColumns - width())) << (left - 1);
    for (int y = top; y <= bottom; ++y) cells.rows[static_cast<std::size_t>(y - 1)] = row;
    return cells;
  }
  friend bool operator==(const CellArea&, const CellArea&) = default;
};

// The cell nearest to `at` on the map.
inline CellPosition nearestOnMap(CellPosition at) {
  return {std::clamp(at.x, 1, MapColumns), std::clamp(at.y, 1, MapRows)};
}

}  // namespace mapedit
