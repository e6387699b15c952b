// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "editor/map_edits.h"
#include "editor/tools/brush.h"

namespace mapedit {

class Clipboard;

// The cells of an edit of many cells that the rules refused: how many, and the first in row
// order with its reason. The rules answer the same after the edit as before it for a cell they
// refused, which the edit left as it was, so the report can be made afterwards.
struct RefusalReport {
  int count = 0;
  Refusal first = Refusal::None;
  CellPosition at{};
  std::uint8_t cellThere = 0;

  void add(const MapEdits& rules, CellPosition cell, RuleAnswer answer);
};

// A mark is refused where it may not change, whether set or cleared.
RefusalReport refusalsOf(const MapEdits& rules, const CellMask& asked, const Brush& brush);
RefusalReport refusalsOf(const MapEdits& rules, const Clipboard& clipboard, CellPosition at);
// A brush that may not be picked, from a cell or from the legend.
RefusalReport refusalOfBrush(std::uint8_t terrain, std::optional<CellPosition> at);

// The message area's lines: why and where (the cell as the readout numbers it), then, for
// more than one cell, how many; no place for a brush refused in the legend. Each fits the area's 37
// letters.
struct ReasonLines {
  std::string why;
  std::string count;
};
ReasonLines reasonLines(const RefusalReport& report);

}  // namespace mapedit
