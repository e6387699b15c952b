// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/tools/brush.h"
#include "editor/tools/flood.h"
#include "editor/tools/tool.h"

namespace mapedit {

// A replace: the brush on every cell of the press cell's terrain, wherever it lies, at the
// press.
class ReplaceTool : public Tool {
 public:
  ReplaceTool(const Brush& brush, bool clear) : brush_(brush), clear_(clear) {}

  Change press(Document& document, CellPosition at) override {
    asked_ = cellsOfTerrain(document.block, document.cell(at) & TerrainMask);
    return document.paint(asked_, brush_, clear_);
  }
  Change move(Document&, CellPosition) override { return {}; }
  Change release(Document&, CellPosition) override { return {}; }
  // The cells the press asked of, for the reasons of a refusal.
  const CellMask& asked() const { return asked_; }

 private:
  Brush brush_;
  bool clear_;
  CellMask asked_;
};

}  // namespace mapedit
