// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/map_edits.h"
#include "tools/merge/block_merge.h"
#include "tools/patch/map_patch.h"
#include "tools/patch/patch_apply.h"

namespace mapedit {
namespace {

constexpr int A = 20;
constexpr int B = 21;

// A block of Plains on which nobody is recorded, with strongholds of A and B side by side.
struct Block {
  GameBlock block;
  Block() {
    for (int c = 1; c <= CharacterCount; ++c) place(c, {200, 200});
    fortress(A, {10, 10});
    fortress(B, {12, 10});
  }
  void place(int c, CellPosition at) {
    setCharacterPlace(block, c, {at.x - 1, at.y - 1, at.x - 1, at.y - 1});
  }
  void fortress(int c, CellPosition at) {
    block.bytes[mapCellOffset(at.x, at.y)] = FortressCode;
    place(c, at);
  }
  // The block after the editor's take of `from` and drop onto `to`.
  Block& move(CellPosition from, CellPosition to) {
    MapEdits edits(block);
    EXPECT_TRUE(edits.drop(from, to, edits.cell(from), edits.characterAt(from)));
    return *this;
  }
};

PatchReport applied(const GameBlock& from, const GameBlock& to, GameBlock& result) {
  result = from;
  MapEdits edits(result);
  return applyPatch(patchBetween(from, to), edits, false);
}

TEST(PatchApply, MovesWaitForThePlaceTheyTake) {
  // A moves onto B's place, which B leaves: A's drop must follow B's.
  const Block base;
  Block after = base;
  after.move({12, 10}, {14, 10}).move({10, 10}, {12, 10});
  GameBlock result;
  const PatchReport report = applied(base.block, after.block, result);
  EXPECT_FALSE(report.refused()) << (report.refusals.empty() ? "" : report.refusals[0]);
  EXPECT_EQ(result.bytes, after.block.bytes);
  EXPECT_EQ(report.charactersApplied, 2);
  // B's old cell holds a Fortress again, A's.
  EXPECT_EQ(report.cellsApplied, 2);
}

TEST(PatchApply, RefusedMovesLeaveTheBlock) {
  const Block base;
  struct Case {
    const char* name;
    int character;
    CharacterPlace after;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"two places", A, {20, 20, 21, 20}, "refused character 20"},
      {"off the map", A, {64, 9, 64, 9}, "refused character 20"},
      {"onto a stronghold", A, {11, 9, 11, 9}, "cell 11,9: only open land receives"},
      {"onto the fixed place", A, {5, 91, 5, 91}, "cell 5,91: "},
  };
  for (const Case& c : cases) {
    MapPatch patch = patchBetween(base.block, base.block);
    patch.characters.push_back({c.character, {9, 9, 9, 9}, c.after});
    GameBlock result = base.block;
    MapEdits edits(result);
    const PatchReport report = applyPatch(patch, edits, false);
    ASSERT_TRUE(report.refused()) << c.name;
    EXPECT_NE(report.refusals.front().find(c.line), std::string::npos)
        << c.name << ": " << report.refusals.front();
    EXPECT_EQ(result.bytes, base.block.bytes) << c.name;
  }
}

TEST(BlockMerge, OneSidesMoveArrivesWhole) {
  const Block base;
  Block ours = base, theirs = base;
  theirs.move({10, 10}, {30, 30});
  ours.block.bytes[mapCellOffset(50, 50)] = 2;
  const BlockMerge merge = mergeBlocks(base.block, ours.block, theirs.block);
  ASSERT_TRUE(merge.clean()) << merge.conflicts[0];
  Block want = theirs;
  want.block.bytes[mapCellOffset(50, 50)] = 2;
  EXPECT_EQ(merge.merged.bytes, want.block.bytes);
}

TEST(BlockMerge, ConflictsNameCellsAndCharacters) {
  const Block base;
  Block aHere = base, aThere = base, aOnto = base, bOnto = base;
  aHere.move({10, 10}, {30, 30});
  aThere.move({10, 10}, {31, 30});
  // Each side drops its own stronghold onto one cell: the cells agree, the rules do not.
  aOnto.move({10, 10}, {40, 40});
  bOnto.move({12, 10}, {40, 40});
  struct Case {
    const char* name;
    const Block& ours;
    const Block& theirs;
    std::vector<std::string> starts;  // of lines the conflicts must have
  };
  const Case cases[] = {
      // The cells merge, each side's target taken, but the character's two places do not.
      {"one stronghold, two places",
       aHere,
       aThere,
       {"character 20 Belgaren the Brennoch: ours 29,29, theirs 30,29"}},
      {"two strongholds, one place",
       aOnto,
       bOnto,
       {"the two together: refused character 21 Tormarel the Brennoch: 11,9 -> 39,39: cell 39,39"}},
  };
  for (const Case& c : cases) {
    const BlockMerge merge = mergeBlocks(base.block, c.ours.block, c.theirs.block);
    EXPECT_FALSE(merge.clean()) << c.name;
    for (const std::string& start : c.starts) {
      bool found = false;
      for (const std::string& line : merge.conflicts) found = found || line.rfind(start, 0) == 0;
      EXPECT_TRUE(found) << c.name << ": no " << start << "; first " << merge.conflicts.front();
    }
  }
}

}  // namespace
}  // namespace mapedit
