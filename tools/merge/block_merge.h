// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "gamedata/game_block.h"

namespace mapedit {

struct BlockMerge {
  GameBlock merged;
  // A line for each cell, character or other byte the two sides changed each its own way,
  // "x,y: ours Forest, theirs Hills"; and for each change the rules refuse in what the two
  // sides make together.
  std::vector<std::string> conflicts;
  bool clean() const { return conflicts.empty(); }
};

// A three-way merge of the block, cell by cell and character by character: a side's change is
// taken where the other side left the base as it was. What the two make together must be an
// edit the rules allow from the base, so that a stronghold and its character move as one: a
// move on one side that meets a change of either of its cells, or of where the character is,
// on the other is a conflict.
BlockMerge mergeBlocks(const GameBlock& base, const GameBlock& ours, const GameBlock& theirs);

}  // namespace mapedit
