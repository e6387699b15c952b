// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "editor/map_edits.h"
#include "tools/patch/map_patch.h"

namespace mapedit {

struct PatchReport {
  bool baseMatches = false;
  // Cells and characters whose value in the block is not the one the patch found.
  int otherCells = 0;
  int otherCharacters = 0;
  // With three-way, a line for each change left out as the block holds something else.
  std::vector<std::string> leftOut;
  // A line for each change the rules refuse, with its cell and reason.
  std::vector<std::string> refusals;
  // What the step changed.
  int cellsApplied = 0;
  int charactersApplied = 0;
  bool threeWay = false;
  bool refused() const { return (!baseMatches && !threeWay) || !refusals.empty(); }
};

// Applies `patch` to the block of `edits` as one step, through the rules: a character's move
// as the take of its stronghold and a drop where the patch puts it, every other cell as the
// terrain and mark keys would set it. Refused as a whole (the block left as it was) when the
// base is another one (unless `threeWay`, which applies only the changes whose old value the
// block holds) or when the rules refuse any change.
PatchReport applyPatch(const MapPatch& patch, MapEdits& edits, bool threeWay);

}  // namespace mapedit
