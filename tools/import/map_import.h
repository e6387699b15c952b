// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "editor/map_edits.h"
#include "tools/import/map_reading.h"

namespace mapedit {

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

// Applies every cell of `proposal` that differs from the block, each whole or not at all,
// through the editor's rules: terrain and marks as the keys would set them, in an order the
// keys allow. Characters are
// never moved: a position that differs is refused.
ImportReport applyProposal(const MapProposal& proposal, MapEdits& edits);

// "summary: ..." with what was written, or that nothing was.
std::string summaryLine(const ImportReport& report, const std::string& written);

}  // namespace mapedit
