// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/document.h"
#include "gamedata/tables.h"

namespace mapedit {

// A tool of the pointer: the cells of one use in, from the press to the release, and its edits
// through the document out, each call returning what it changed for the screen to draw. A tool
// keeps only the use under way; the screen makes one for each press.
class Tool {
 public:
  virtual ~Tool() = default;
  // The button went down on a cell of the map.
  virtual Change press(Document& document, CellPosition at) = 0;
  // The pointer moved to a cell, on the map or off it, with the button down.
  virtual Change move(Document& document, CellPosition to) = 0;
  // The button came up over a cell, on the map or off it.
  virtual Change release(Document& document, CellPosition at) = 0;
};

}  // namespace mapedit
