// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/merge/block_merge.h"

#include <cstdio>

#include "editor/map_edits.h"
#include "tools/patch/map_patch.h"
#include "tools/patch/patch_apply.h"

namespace mapedit {

namespace {

constexpr unsigned BlockAddress = 0x9BFD;

std::string hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
  return buffer;
}

// Which side's value a three-way merge takes; None when both changed it their own ways.
enum class Side { Ours, Theirs, None };

template <class T>
Side taken(const T& base, const T& ours, const T& theirs) {
  if (ours == theirs || theirs == base) return Side::Ours;
  if (ours == base) return Side::Theirs;
  return Side::None;
}

}  // namespace

BlockMerge mergeBlocks(const GameBlock& base, const GameBlock& ours, const GameBlock& theirs) {
  BlockMerge result;
  GameBlock& merged = result.merged;
  merged = ours;
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      const std::size_t i = mapCellOffset(x, y);
      const Side side = taken(base.bytes[i], ours.bytes[i], theirs.bytes[i]);
      if (side == Side::Theirs) merged.bytes[i] = theirs.bytes[i];
      if (side != Side::None) continue;
      const CellPosition at{x, y};
      result.conflicts.push_back(std::to_string(x - 1) + "," + std::to_string(y - 1) + ": ours " +
                                 cellLookText(ours, at, ours.bytes[i]) + ", theirs " +
                                 cellLookText(theirs, at, theirs.bytes[i]));
    }
  // A place as a whole: one side's column with the other's row is a place neither chose.
  for (int character = 1; character <= CharacterCount; ++character) {
    const CharacterPlace theirPlace = characterPlaceOf(theirs, character);
    const Side side =
        taken(characterPlaceOf(base, character), characterPlaceOf(ours, character), theirPlace);
    if (side == Side::Theirs) setCharacterPlace(merged, character, theirPlace);
    if (side != Side::None) continue;
    result.conflicts.push_back(
        "character " + std::to_string(character) + " " + characterTitle(character) + ": ours " +
        placeText(characterPlaceOf(ours, character)) + ", theirs " + placeText(theirPlace));
  }
  // The bytes no edit of the editor changes, merged all the same.
  for (std::size_t i = 0; i < MapBlockOffset; ++i) {
    if (isPositionByte(i)) continue;
    const Side side = taken(base.bytes[i], ours.bytes[i], theirs.bytes[i]);
    if (side == Side::Theirs) merged.bytes[i] = theirs.bytes[i];
    if (side != Side::None) continue;
    result.conflicts.push_back(hex(static_cast<unsigned>(BlockAddress + i), 4) + ": ours " +
                               hex(ours.bytes[i], 2) + ", theirs " + hex(theirs.bytes[i], 2));
  }
  if (!result.clean()) return result;

  // Each side keeps the rules; together they may not (two strongholds dropped onto one cell).
  GameBlock tried = base;
  MapEdits edits(tried);
  const PatchReport report = applyPatch(patchBetween(base, merged), edits, false);
  for (const std::string& refusal : report.refusals)
    result.conflicts.push_back("the two together: " + refusal);
  return result;
}

}  // namespace mapedit
