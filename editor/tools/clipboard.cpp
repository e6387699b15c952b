// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/tools/clipboard.h"

namespace mapedit {

// Keeps a rectangle of cells row by row and writes it back elsewhere. copy stores an empty entry
// for a stronghold, and paste skips it, leaving the target cell alone.
void Clipboard::copy(const MapEdits& edits, const CellArea& area) {
  width_ = area.width();
  height_ = area.height();
  cells_.clear();
  for (int y = area.top; y <= area.bottom; ++y)
    for (int x = area.left; x <= area.right; ++x) {
      const std::uint8_t cell = edits.cell({x, y});
      if (isStrongholdIcon((cell & TerrainMask) + 1))
        cells_.emplace_back();
      else
        cells_.emplace_back(cell);
    }
}

CellArea Clipboard::pasteArea(CellPosition at) const {
  return CellArea{at.x, at.y, at.x + width_ - 1, at.y + height_ - 1}.onMap();
}

bool Clipboard::paste(MapEdits& edits, CellPosition at) const {
  if (empty()) return true;
  const CellArea area = pasteArea(at);
  bool allowed = true;
  for (int y = area.top; y <= area.bottom; ++y)
    for (int x = area.left; x <= area.right; ++x) {
      // Counted from the unclipped corner: with at.x 0, the area starts at x 1 and reads the
      // copy's column 1, not 0.
      const auto& cell = cells_[static_cast<std::size_t>((y - at.y) * width_ + (x - at.x))];
      // A refused cell does not stop the rest.
      if (cell) allowed &= edits.putCell({x, y}, *cell);
    }
  return allowed;
}

}  // namespace mapedit
