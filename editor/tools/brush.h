// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "editor/map_edits.h"

namespace mapedit {

// What the left button paints: a terrain, as its key gives it, or a mark, set or (with Alt)
// cleared where "W" or "O" may change it.
struct Brush {
  enum class Kind : std::uint8_t { None, Terrain, Mark };
  Kind kind = Kind::None;
  std::uint8_t value = 0;  // the terrain code, or TunnelMark or MistMark

  static Brush terrain(std::uint8_t code) { return {Kind::Terrain, code}; }
  static Brush mark(std::uint8_t mark) { return {Kind::Mark, mark}; }
  bool picked() const { return kind != Kind::None; }
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Paints a cell, or each cell of a set, through the rules; true when they allowed it all.
bool paint(MapEdits& edits, CellPosition at, const Brush& brush, bool clear);
bool paint(MapEdits& edits, const CellMask& cells, const Brush& brush, bool clear);

}  // namespace mapedit
