// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "editor/map_edits.h"

namespace mapedit {

// The cells of the map whose terrain is `terrain`, whatever their marks.
CellMask cellsOfTerrain(const GameBlock& block, std::uint8_t terrain);
// The region a flood from `seed` covers: the cells of the seed's terrain that can be reached
// from it through cells of that terrain, one edge at a time.
CellMask floodRegion(const GameBlock& block, CellPosition seed);

}  // namespace mapedit
