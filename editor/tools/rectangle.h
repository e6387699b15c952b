// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/tools/brush.h"
#include "editor/tools/cell_area.h"
#include "editor/tools/tool.h"

namespace mapedit {

// A rectangle: from the press cell to the release cell (the nearest on the map), painted with
// the brush when the button comes up.
class RectangleTool : public Tool {
 public:
  RectangleTool(const Brush& brush, bool clear) : brush_(brush), clear_(clear) {}

  Change press(Document& document, CellPosition at) override;
  Change move(Document& document, CellPosition to) override;
  Change release(Document& document, CellPosition at) override;
  CellArea area() const { return CellArea::between(from_, last_); }

 private:
  Brush brush_;
  bool clear_;
  CellPosition from_{1, 1};
  CellPosition last_{1, 1};
};

}  // namespace mapedit
