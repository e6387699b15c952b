// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "editor/map_edits.h"
#include "editor/tools/brush.h"
#include "editor/tools/tool.h"

namespace mapedit {

// The cells of the map whose terrain is `terrain`, whatever their marks.
CellMask cellsOfTerrain(const GameBlock& block, std::uint8_t terrain);
// The region a flood from `seed` covers: the cells of the seed's terrain that can be reached
// from it through cells of that terrain, one edge at a time.
CellMask floodRegion(const GameBlock& block, CellPosition seed);

// A flood: the brush over the region of the press cell's terrain around it, at the press.
class FloodTool : public Tool {
 public:
  FloodTool(const Brush& brush, bool clear) : brush_(brush), clear_(clear) {}

  Change press(Document& document, CellPosition at) override {
    asked_ = floodRegion(document.block, at);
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
