// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/map_edits.h"
#include "editor/tools/cell_area.h"

namespace mapedit {

// Cells copied from the map: their terrain and marks. A stronghold is copied as nothing, so
// that a paste never makes one.
class Clipboard {
 public:
  void copy(const MapEdits& edits, const CellArea& area);
  bool empty() const { return cells_.empty(); }
  // The part of the map a paste with its top-left cell at `at` covers; the rest falls off it.
  CellArea pasteArea(CellPosition at) const;
  // Pastes with the top-left cell at `at` through the rules, which keep every stronghold as it
  // is; true when they allowed every cell.
  bool paste(MapEdits& edits, CellPosition at) const;
  // The copied cell dx, dy from the top-left; nothing for a stronghold left out.
  std::optional<std::uint8_t> cellAt(int dx, int dy) const {
    return cells_[static_cast<std::size_t>(dy * width_ + dx)];
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::optional<std::uint8_t>> cells_;
};

}  // namespace mapedit
