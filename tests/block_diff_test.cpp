// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/block_diff.h"

#include <gtest/gtest.h>

#include "gamedata/tables.h"

namespace mapedit {
namespace {

constexpr unsigned BlockAddress = 0x9BFD;

// Two equal memories: Plains everywhere, every character recorded off the map, no RAM pages.
struct DiffFixture : ::testing::Test {
  SnapshotMemory before, after;
  DiffFixture() {
    for (int c = 1; c <= CharacterCount; ++c) place(before, c, 200, 200);
    after = before;
  }
  static std::uint8_t& cell(SnapshotMemory& m, int x, int y) {
    return m.block.bytes[mapCellOffset(x, y)];
  }
  static void place(SnapshotMemory& m, int c, int x, int y) {
    CharacterTable table(m.block);
    table.posX(c) = table.pos2X(c) = static_cast<std::uint8_t>(x);
    table.posY(c) = table.pos2Y(c) = static_cast<std::uint8_t>(y);
  }
  static void withPages(SnapshotMemory& m, std::initializer_list<int> pages) {
    for (int page : pages) m.pages[static_cast<std::size_t>(page)].assign(RamPageSize, 0);
  }
};

TEST_F(DiffFixture, CellsAreNamedByEachFileOwnTables) {
  // A Fortress moved from (10, 5) to (3, 7) with its character, 118, whose place has a name of
  // its own; a City with nobody on it gets its marks; bits 4 and 5 change no name.
  cell(before, 10, 5) = FortressCode;
  place(before, 118, 9, 4);
  cell(after, 3, 7) = FortressCode | MistMark;
  place(after, 118, 2, 6);
  cell(after, 20, 5) = CityCode | TunnelMark | MistMark;
  cell(after, 30, 96) = 0x30;

  const SnapshotDiff diff = diffSnapshots(before, after);
  EXPECT_FALSE(diff.blocksEqual);
  ASSERT_EQ(diff.cells.size(), 4u);
  const std::string oldorar = "Fortress of " + std::string(specialPlaceName(1));
  struct Expected {
    int column, row;
    std::string before, after;
    bool tunnel, mist;
  };
  const Expected expected[] = {
      {9, 4, oldorar, "Plains", false, false},
      {19, 4, "Plains", "City", true, true},
      {2, 6, "Plains", oldorar, false, true},
      {29, 95, "Plains", "Plains", false, false},
  };
  for (std::size_t i = 0; i < diff.cells.size(); ++i) {
    SCOPED_TRACE(i);
    const CellChange& change = diff.cells[i];
    EXPECT_EQ(change.column, expected[i].column);
    EXPECT_EQ(change.row, expected[i].row);
    EXPECT_EQ(change.before.name, expected[i].before);
    EXPECT_EQ(change.after.name, expected[i].after);
    EXPECT_EQ(change.after.tunnel, expected[i].tunnel);
    EXPECT_EQ(change.after.mist, expected[i].mist);
  }
  EXPECT_EQ(diff.cells[2].after.terrain, "Fortress");
  EXPECT_EQ(diff.cells[3].after.byte, 0x30);

  ASSERT_EQ(diff.characters.size(), 1u);
  EXPECT_EQ(diff.characters[0].character, 118);
  EXPECT_EQ(diff.characters[0].name, std::string(characterName(118)) + " the Fey");
  EXPECT_EQ(diff.characters[0].before, (CharacterPlace{9, 4, 9, 4}));
  EXPECT_EQ(diff.characters[0].after, (CharacterPlace{2, 6, 2, 6}));
  EXPECT_TRUE(diff.blockRanges.empty());
}

TEST_F(DiffFixture, EachPositionByteIsACharacterChangeAndTheRestAreRanges) {
  CharacterTable table(after.block);
  table.pos2Y(3) = 7;
  table.owner(128) = 5;  // the same byte as character 1's pos2X
  // Around the tables' edges: 0x102 is character 128's posY, 0x503 character 1's pos2X.
  for (std::size_t k : std::initializer_list<std::size_t>{0x000, 0x102, 0x103, 0x104, 0x502, 0x603,
                                                          MapBlockOffset - 1})
    after.block.bytes[k] ^= 0xFF;

  const SnapshotDiff diff = diffSnapshots(before, after);
  EXPECT_TRUE(diff.cells.empty());
  ASSERT_EQ(diff.characters.size(), 3u);
  EXPECT_EQ(diff.characters[0].character, 1);
  EXPECT_EQ(diff.characters[0].after, (CharacterPlace{200, 200, 5, 200}));
  EXPECT_EQ(diff.characters[1].character, 3);
  EXPECT_EQ(diff.characters[1].after, (CharacterPlace{200, 200, 200, 7}));
  EXPECT_EQ(diff.characters[2].character, 128);
  const std::vector<AddressRange> ranges = {
      {BlockAddress, BlockAddress},
      {BlockAddress + 0x103, BlockAddress + 0x104},
      {BlockAddress + 0x502, BlockAddress + 0x502},
      {BlockAddress + 0x603, BlockAddress + 0x603},
      {BlockAddress + 3074, BlockAddress + 3074},
  };
  EXPECT_EQ(diff.blockRanges, ranges);
  EXPECT_EQ(diff.warningCount(), ranges.size());
}

TEST_F(DiffFixture, RamOutsideTheBlockIsComparedPageByPage) {
  withPages(before, {5, 2, 0});
  withPages(after, {0, 1, 2, 3, 4, 5, 6, 7});
  after.pages[5][0] = after.pages[5][1] = 1;
  after.pages[2][0x1BFC] = 1;  // the byte before the block
  after.pages[2][0x1BFD] = 1;  // the block's own bytes are not RAM warnings
  after.pages[2][0x3FFF] = 1;
  after.pages[0][0x3FFF] = 1;

  SnapshotDiff diff = diffSnapshots(before, after);
  EXPECT_TRUE(diff.blocksEqual);
  const std::vector<PageRange> ranges = {
      {5, {0x4000, 0x4001}},
      {2, {0x9BFC, 0x9BFC}},
      {0, {0xFFFF, 0xFFFF}},
  };
  EXPECT_EQ(diff.ramRanges, ranges);
  EXPECT_EQ(diff.pagesOnlyInNew, (std::vector<int>{1, 3, 4, 6, 7}));
  EXPECT_TRUE(diff.pagesOnlyInOld.empty());

  // A +3 in an all-RAM mode keeps its block in page 6, and the rest of page 2 is plain RAM.
  before = after;
  before.blockPage = after.blockPage = 6;
  after.pages[6][0x1BFD] = after.pages[6][0x1BFC] = 1;
  diff = diffSnapshots(before, after);
  EXPECT_EQ(diff.ramRanges, (std::vector<PageRange>{{6, {0xDBFC, 0xDBFC}}}));

  // Without the pages of one file nothing of RAM is compared.
  after.pagesUnread = "Cannot load odd.sna: no snapshot";
  diff = diffSnapshots(before, after);
  EXPECT_TRUE(diff.ramRanges.empty());
  EXPECT_EQ(diff.newPagesUnread, after.pagesUnread);
  EXPECT_EQ(diff.warningCount(), 1u);
}

}  // namespace
}  // namespace mapedit
