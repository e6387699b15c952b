// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/tools/cell_area.h"
#include "editor/tools/tool.h"

namespace mapedit {

// A selection: the rectangle from the press cell to the release cell (the nearest on the map),
// for the clipboard to copy. It edits nothing.
class SelectionTool : public Tool {
 public:
  Change press(Document&, CellPosition at) override {
    from_ = last_ = at;
    return {};
  }
  Change move(Document&, CellPosition to) override {
    last_ = nearestOnMap(to);
    return {};
  }
  Change release(Document& document, CellPosition at) override { return move(document, at); }
  CellArea area() const { return CellArea::between(from_, last_); }

 private:
  CellPosition from_{1, 1};
  CellPosition last_{1, 1};
};

}  // namespace mapedit
