// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "gamedata/tables.h"

namespace mapedit {

// The cells a straight line from `from` to `to` passes, `to` last and `from` left out, each
// next to the one before it (by an edge or a corner), so that a fast drag leaves no gaps. The
// line may run off the map and back; the cells off it are among them.
std::vector<CellPosition> cellsAlong(CellPosition from, CellPosition to);

}  // namespace mapedit
