// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "editor/tools/brush.h"
#include "editor/tools/tool.h"
#include "gamedata/tables.h"

namespace mapedit {

// The cells a straight line from `from` to `to` passes, `to` last and `from` left out, each
// next to the one before it (by an edge or a corner), so that a fast drag leaves no gaps. The
// line may run off the map and back; the cells off it are among them.
std::vector<CellPosition> cellsAlong(CellPosition from, CellPosition to);

// A stroke: the brush on the press cell and on every cell of the map the pointer passes after.
class StrokeTool : public Tool {
 public:
  StrokeTool(const Brush& brush, bool clear) : brush_(brush), clear_(clear) {}

  Change press(Document& document, CellPosition at) override;
  Change move(Document& document, CellPosition to) override;
  Change release(Document& document, CellPosition at) override { return move(document, at); }

 private:
  Brush brush_;
  bool clear_;
  CellPosition last_{1, 1};
};

}  // namespace mapedit
