// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "gamedata/game_block.h"
#include "gamedata/tables.h"
#include "tools/import/map_reading.h"

namespace mapedit {

// The edits the import makes, each as the editor's rules allow it: it writes only what they
// allow and says whether it did.
class CellRules {
 public:
  virtual ~CellRules() = default;
  virtual const GameBlock& block() const = 0;
  // The terrain of a terrain key; a mark (TunnelMark or MistMark) as "W" and "O" set it.
  virtual bool setTerrain(CellPosition at, std::uint8_t terrain) = 0;
  virtual bool setMark(CellPosition at, std::uint8_t mark, bool on) = 0;
  // Undoes what the edits of one cell wrote, when the last of them was refused.
  virtual void putBack(CellPosition at, std::uint8_t byte) = 0;
};

// What the import made of a map file: a line for each refused cell or character, and counts.
struct ImportReport {
  std::vector<std::string> refusals;
  int cellsDiffering = 0;
  int cellsApplied = 0;
  int cellsRefused = 0;
  int charactersRefused = 0;
  bool anyRefused() const { return cellsRefused + charactersRefused > 0; }
  bool anyApplied() const { return cellsApplied > 0; }
};

// Applies every cell of `proposal` that differs from the block, each whole or not at all:
// terrain and marks as the keys would set them, in an order the keys allow. Characters are
// never moved: a position that differs is refused.
ImportReport applyProposal(const MapProposal& proposal, CellRules& rules);

// "summary: ..." with what was written, or that nothing was.
std::string summaryLine(const ImportReport& report, const std::string& written);

}  // namespace mapedit
