// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "display/run_blocking.h"
#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;
using testing::moveFromStart;
using testing::showsImpossible;
using testing::showsPlaceLine;

// Key bytes that move the cursor from (x1, y1) to (x2, y2).
std::string move(int x1, int y1, int x2, int y2) {
  using testing::repeat;
  // Equal columns or rows give a distance of 0 and so no keys, whichever direction the comparison
  // picks. From (10, 90) to (12, 88) this makes two Rights, then two Ups.
  return repeat(x2 > x1 ? testing::Right : testing::Left, std::abs(x2 - x1)) +
         repeat(y2 > y1 ? testing::Down : testing::Up, std::abs(y2 - y1));
}

// Character 39 has a nine-letter name: its taken line is 36 characters, past the erase strip.
constexpr int Free = 39;

TEST(TakeAndDrop, AFortressMovesWithItsCharacter) {
  EditFixture t;
  t.cell(10, 90) = 0x48;  // Fortress with mist
  t.place(Free, 10, 90);
  t->document.characters.owner(Free) = 12;
  t.cell(12, 88) = 0x22;  // Forest with bit 5
  const GameBlock before = t->document.block;

  const std::string taken = "Fortress of " + std::string(characterName(Free)) + " has been taken";
  t.edit(moveFromStart(10, 90) + "G" + move(10, 90, 12, 88));
  EXPECT_TRUE(showsPlaceLine(t, taken));
  EXPECT_EQ(t.document.hold().index, Free);

  t.edit(moveFromStart(12, 88) + "D");  // a new edit screen: the cell is still held
  EXPECT_EQ(t.cell(12, 88), 0x48);
  EXPECT_EQ(t.cell(10, 90), 0x22);
  EXPECT_EQ(t->document.characters.posX(Free), 11);
  EXPECT_EQ(t->document.characters.posY(Free), 87);
  EXPECT_EQ(t->document.characters.pos2X(Free), 11);
  EXPECT_EQ(t->document.characters.pos2Y(Free), 87);
  EXPECT_FALSE(t.document.hold().holding);
  EXPECT_EQ(t.document.hold().cell, 0);
  // Nothing else in the block changed.
  int changed = 0;
  for (std::size_t i = 0; i < GameBlockSize; ++i)
    changed += before.bytes[i] != t->document.block.bytes[i];
  EXPECT_EQ(changed, 6);
  EXPECT_EQ(t->readout.lines.character, Free);
  EXPECT_TRUE(showsPlaceLine(t, "Fortress of " + std::string(characterName(Free))));
  EXPECT_TRUE(
      testing::showsOwnerLine(t, "Owned to " + std::string(characterName(12)) + " the Brennoch"));
}

TEST(TakeAndDrop, DropInTheSamePassLeavesNoStalePixels) {
  EditFixture t;
  t.cell(10, 90) = 8;
  t.place(Free, 10, 90);
  t.cell(11, 90) = 0;
  t.edit(moveFromStart(10, 90) + "G" + move(10, 90, 11, 90) + "D");
  EXPECT_EQ(t.cell(11, 90), 8);
  EXPECT_EQ(t.cell(10, 90), 0);
  // These 21 characters replace the 36 of the taken line, so any tail left of the longer text
  // would lie beyond them.
  EXPECT_TRUE(showsPlaceLine(t, "Fortress of " + std::string(characterName(Free))));
  // Small sprites are numbered one above the terrain code: the Plains (0) swapped back to the
  // source show sprite 1.
  EXPECT_TRUE(t.showsSmall(10, 90, t->sprites.small[1]));
  EXPECT_EQ(t.pixel(50, 445), LightMagenta) << "marker on the drop place";
}

TEST(TakeAndDrop, CellsWithoutACharacterSwapAndNoTableChanges) {
  struct Case {
    std::uint8_t taken, target;
  };
  for (const Case& c : {Case{0x02, 0x00}, Case{0x00, 0x02}, Case{0xCA, 0x43}}) {
    EditFixture t;
    t.cell(20, 20) = c.taken;
    t.cell(30, 40) = c.target;
    t.place(50, 20, 20);  // recorded on the taken cell, which is no stronghold: stays
    const GameBlock before = t->document.block;
    t.edit(moveFromStart(20, 20) + "G" + move(20, 20, 30, 40) + "D");
    EXPECT_EQ(t.cell(30, 40), c.taken);
    EXPECT_EQ(t.cell(20, 20), c.target);
    EXPECT_TRUE(std::equal(before.bytes.begin(), before.bytes.begin() + MapBlockOffset,
                           t->document.block.bytes.begin()));
  }
}

TEST(TakeAndDrop, RefusedDropsKeepTheCellHeld) {
  struct Case {
    const char* what;
    int x, y;
    std::uint8_t target;
    bool take;
    int character = 0;  // recorded on the target
  };
  const Case cases[] = {
      {"on a Gate", 30, 40, 0x04, true},
      {"on a Fortress", 30, 40, 0x08, true},
      {"on Frozen wastes", 30, 40, 0x0F, true},
      {"on the fixed place", 6, 92, 0x00, true},
      {"nothing held", 30, 40, 0x00, false},
      {"on a free character's Plains", 30, 40, 0x00, true, Free},
      {"on a fixed character's Hills", 30, 40, 0x03, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditFixture t;
    t.cell(20, 20) = 0x02;
    t.cell(c.x, c.y) = c.target;
    if (c.character) t.place(c.character, c.x, c.y);
    const GameBlock before = t->document.block;
    const std::string keys =
        c.take ? moveFromStart(20, 20) + "G" + move(20, 20, c.x, c.y) : moveFromStart(c.x, c.y);
    t.edit(keys + "D");
    EXPECT_TRUE(showsImpossible(t));
    EXPECT_EQ(t.document.hold().holding, c.take);
    EXPECT_EQ(t->document.block.bytes, before.bytes);
    t.edit("");  // a new screen: the held cell is still taken
    EXPECT_EQ(t.document.hold().holding, c.take);
  }
}

TEST(TakeAndDrop, DropOnTheTakenCellItself) {
  for (std::uint8_t cell : {std::uint8_t{0x03}, std::uint8_t{0x08}}) {
    EditFixture t;
    const bool openLand = cell == 0x03;
    t.cell(20, 20) = cell;
    // Nobody on the open land, which could receive no drop then, itself included.
    t.place(Free, openLand ? 21 : 20, 20);
    t.edit(moveFromStart(20, 20) + "GD");
    EXPECT_EQ(t.document.hold().holding, !openLand);
    EXPECT_EQ(showsImpossible(t), !openLand);
    EXPECT_EQ(t.cell(20, 20), cell);
    EXPECT_EQ(t->document.characters.posX(Free), openLand ? 20 : 19);
  }
}

TEST(TakeAndDrop, EditsBetweenTakeAndDrop) {
  EditFixture t;
  t.cell(20, 20) = 0x02;
  t.cell(21, 20) = 0x00;
  // "W" on the taken cell is overwritten; "O" on the target travels to the source.
  t.edit(moveFromStart(20, 20) + "GW" + std::string(testing::Right) + "OD");
  // The drop writes the byte remembered at "G", not what the source holds by then, so the mark set
  // by "W" is lost.
  EXPECT_EQ(t.cell(21, 20), 0x02);
  EXPECT_EQ(t.cell(20, 20), 0x40);
}

TEST(TakeAndDrop, TakeWhileHoldingDoesNothing) {
  EditFixture t;
  t.cell(20, 20) = 0x02;
  t.cell(21, 20) = 0x08;
  t.place(Free, 21, 20);
  t.edit(moveFromStart(20, 20) + "G" + std::string(testing::Right) + "G" + std::string("\0G", 2));
  EXPECT_FALSE(showsImpossible(t));
  EXPECT_EQ(t.document.hold().x, 19);
  EXPECT_EQ(t.document.hold().index, 255);
  EXPECT_TRUE(showsPlaceLine(t, "Forest has been taken"));
}

TEST(TakeAndDrop, TakeSwitchesBothDisplaysOffAndErasesFromX365) {
  EditFixture t;
  t.cell(1, 1) = 0xC2;
  t.cell(testing::StartX, 95) = 0x02;
  t->mapFlags.showTunnels = true;
  t->mapFlags.showMist = true;
  t.edit("G");
  EXPECT_FALSE(t->mapFlags.showTunnels);
  EXPECT_FALSE(t->mapFlags.showMist);
  EXPECT_TRUE(t.showsSmall(1, 1, t->sprites.small[3]));
  EXPECT_EQ(t->readout.takenLine(), "Forest has been taken");
  EXPECT_EQ(t.count(White, 638, 260, 638, 268), 0) << "the frame's side is blacked out";
  EXPECT_EQ(t.count(White, 638, 256, 638, 259), 4);
}

TEST(TakeAndDrop, RefusedTakesLeaveTheDisplays) {
  for (auto [x, y, character] : {std::tuple{6, 92, 0}, {10, 90, 1}, {10, 90, 128}}) {
    EditFixture t;
    t.cell(x, y) = character ? 12 : 0;
    if (character) t.place(character, x, y);
    t->mapFlags.showTunnels = true;
    t.edit(moveFromStart(x, y) + "G");
    EXPECT_TRUE(showsImpossible(t)) << x << "," << character;
    EXPECT_TRUE(t->mapFlags.showTunnels);
    EXPECT_FALSE(t.document.hold().holding);
  }
}

// Characters recorded on a stronghold that are on none.
std::vector<int> stranded(const GameBlock& before, const GameBlock& after) {
  const auto on = [](const GameBlock& block, int c) {
    const int x = block.bytes[PosXOffset + c - 1] + 1;
    const int y = block.bytes[PosYOffset + c - 1] + 1;
    return onMap(x, y) && isStrongholdIcon((block.bytes[mapCellOffset(x, y)] & TerrainMask) + 1);
  };
  std::vector<int> lost;
  for (int c = 1; c <= CharacterCount; ++c)
    if (on(before, c) && !on(after, c)) lost.push_back(c);
  return lost;
}

// Take and drop where a character shares the cell with another: none is left on open land.
TEST(TakeAndDrop, NoCharacterIsStranded) {
  struct Case {
    const char* what;
    std::uint8_t stronghold;
    std::array<int, 2> onStronghold;  // recorded on it at (20, 20); 0 for none
    int onTarget;                     // recorded on the Plains at (22, 20)
    std::string keys;                 // from (20, 20)
  };
  const std::string right2 = testing::repeat(testing::Right, 2);
  const Case cases[] = {
      // The readout would name the one already there, and the next take move it alone.
      {"a drop onto a recorded character", 0x08, {Free, 0}, 60, "G" + right2 + "DG" + right2 + "D"},
      // The readout names the free one, but the fixed one's stronghold may not be taken.
      {"a fixed character sharing a cell", 0x0C, {5, 60}, 0, "G" + right2 + "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditFixture t;
    t.cell(20, 20) = c.stronghold;
    for (int character : c.onStronghold)
      if (character) t.place(character, 20, 20);
    if (c.onTarget) t.place(c.onTarget, 22, 20);
    const GameBlock before = t->document.block;
    t.edit(moveFromStart(20, 20) + c.keys);
    EXPECT_EQ(stranded(before, t->document.block), std::vector<int>{});
    EXPECT_EQ(t.cell(22, 20), 0x00) << "nothing dropped onto the recorded character";
    EXPECT_FALSE(t.document.hold().holding);
  }
}

TEST(TakeAndDrop, OnlyTheNamedOfTwoCharactersMoves) {
  EditFixture t;
  t.cell(20, 20) = 8;
  t.place(40, 20, 20);
  t.place(41, 20, 20);
  t.edit(moveFromStart(20, 20) + "G" + std::string(testing::Down) + "D");
  EXPECT_EQ(t->document.characters.posY(41), 20);
  EXPECT_EQ(t->document.characters.posY(40), 19);
}

TEST(TakeAndDrop, HoldingSurvivesLeavingTheScreenAndTheZoomView) {
  EditFixture t;
  t.cell(5, 95) = 0x08;
  t.place(Free, 5, 95);
  t.cell(5, 96) = 0x01;
  // Take, back to the menu, zoom from the menu, a new edit screen: "G" is ignored, zoom, drop.
  t.keys.add(
      "eG\x1b"
      "z\x1b"
      "eGZ\x1b" +
      std::string(testing::Down) + "D\x1b");
  try {
    runBlocking((*t).graphics, (*t).mainMenu());
  } catch (const ProgramEnd&) {
  }
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_FALSE(t.document.hold().holding);
  EXPECT_EQ(t.cell(5, 96), 0x08);
  EXPECT_EQ(t.cell(5, 95), 0x01);
  EXPECT_EQ(t->document.characters.posY(Free), 95);
}

}  // namespace
}  // namespace mapedit
