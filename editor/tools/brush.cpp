// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/tools/brush.h"

namespace mapedit {

// Turns a brush into the matching MapEdits call, for one cell or a whole mask, and passes on its
// verdict. With no brush picked nothing is written and the result is true, so callers see no
// refusal.
bool paint(MapEdits& edits, CellPosition at, const Brush& brush, bool clear) {
  switch (brush.kind) {
    case Brush::Kind::Terrain:
      return edits.setTerrain(at, brush.value);
    case Brush::Kind::Mark:
      return edits.setMark(at, brush.value, !clear);
    case Brush::Kind::None:
      break;
  }
  return true;
}

bool paint(MapEdits& edits, const CellMask& cells, const Brush& brush, bool clear) {
  switch (brush.kind) {
    case Brush::Kind::Terrain:
      return edits.setTerrainOf(cells, brush.value);
    case Brush::Kind::Mark:
      return edits.setMarkOf(cells, brush.value, !clear);
    case Brush::Kind::None:
      break;
  }
  return true;
}

}  // namespace mapedit
