// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/map_edits.h"

namespace mapedit {
namespace {

constexpr CellPosition Cell = {10, 20};
constexpr CellPosition Other = {30, 40};
constexpr int Free = 39;

// A block of Plains on which nobody is recorded.
struct Block {
  GameBlock block;
  MapEdits edits{block};
  Block() {
    for (int c = 1; c <= CharacterCount; ++c) place(c, {200, 200});
  }
  std::uint8_t& cell(CellPosition at) { return block.bytes[mapCellOffset(at.x, at.y)]; }
  void place(int c, CellPosition at) {
    block.bytes[PosXOffset + c - 1] = static_cast<std::uint8_t>(at.x - 1);
    block.bytes[PosYOffset + c - 1] = static_cast<std::uint8_t>(at.y - 1);
  }
};

// The rules' answers as letters: '+' allowed, else the reason.
Refusal reasonOf(char letter) {
  switch (letter) {
    case 'a':
      return Refusal::StrongholdMayNotAppear;
    case 'd':
      return Refusal::StrongholdMayNotDisappear;
    case 'p':
      return Refusal::FixedPlace;
    case 'f':
      return Refusal::FixedCharacter;
    case 't':
      return Refusal::TunnelMarkKept;
    case 'o':
      return Refusal::DropNotOnOpenLand;
    case 's':
      return Refusal::DropOntoSomeone;
    default:
      return Refusal::None;
  }
}

// Row: the terrain of the cell; column: the terrain it is to become.
constexpr std::string_view TerrainRule[16] = {
    "++++++++a+++a+++",  // Plains
    "++++++++a+++a+++",  // Mountains
    "++++++++a+++a+++",  // Forest
    "++++++++a+++a+++",  // Hills
    "++++++++a+++a+++",  // Gate
    "++++++++a+++a+++",  // Temple
    "++++++++a+++a+++",  // Pit
    "++++++++a+++a+++",  // Palace
    "dddddddddddddddd",  // Fortress
    "++++++++a+++a+++",  // Hall
    "++++++++a+++a+++",  // Hut
    "++++++++a+++a+++",  // Tower
    "dddddddddddddddd",  // City
    "++++++++a+++a+++",  // Fountain
    "++++++++a+++a+++",  // Stones
    "++++++++a+++a+++",  // Frozen wastes
};
// By the terrain of the cell: its tunnel mark may change, it may be taken, it receives a drop.
constexpr std::string_view TunnelRule = "++++tttt++++++++";
constexpr std::string_view TakeRule = "++++++++++++++++";
constexpr std::string_view DropRule = "++++oooooooooooo";

TEST(MapEdits, EachTerrainOntoEachKindOfCell) {
  for (std::uint8_t from = 0; from < 16; ++from) {
    for (std::uint8_t to = 0; to < 16; ++to) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      Block t;
      // The marks and bits 4-5 stay whatever the terrain becomes.
      t.cell(Cell) = static_cast<std::uint8_t>(0xF0 | from);
      const Refusal why = reasonOf(TerrainRule[from][to]);
      const bool allowed = why == Refusal::None;
      EXPECT_EQ(t.edits.mayBecome(Cell, to).why, why);
      EXPECT_EQ(t.edits.setTerrain(Cell, to), allowed);
      EXPECT_EQ(t.cell(Cell), allowed ? 0xF0 | to : 0xF0 | from);
    }
    Block t;
    t.cell(Cell) = from;
    const CellPosition at = Cell;
    EXPECT_EQ(t.edits.mayChangeMark(at, TunnelMark).why, reasonOf(TunnelRule[from])) << int(from);
    EXPECT_TRUE(t.edits.mayChangeMark(at, MistMark)) << int(from);
    EXPECT_EQ(t.edits.mayTake(at).why, reasonOf(TakeRule[from])) << int(from);
    EXPECT_EQ(t.edits.mayReceiveDrop(at).why, reasonOf(DropRule[from])) << int(from);
    EXPECT_EQ(MapEdits::mayPaintWith(from).why, reasonOf(TerrainRule[0][from])) << int(from);
  }
}

// Places and characters that the rules protect, whatever the terrain table says: the answers
// to a terrain key, "W", a take and a drop.
TEST(MapEdits, TheFixedPlaceAndTheFixedCharacters) {
  struct Case {
    const char* what;
    CellPosition at;
    std::uint8_t cell;
    int character;  // recorded on the cell; 0 for none
    int also;       // recorded there too, with a higher index: the one the readout names
    const char* answers;
  };
  const Case cases[] = {
      {"the fixed place", FixedPlace, 0x00, 0, 0, "p+pp"},
      {"the fixed place as Hall", FixedPlace, 0x09, 0, 0, "p+pp"},
      {"a fixed character's Fortress", Cell, 0x08, 5, 0, "f+fo"},
      {"a fixed character's City", Cell, 0x0C, 128, 0, "f+fo"},
      {"a free character's Fortress", Cell, 0x08, Free, 0, "d++o"},
      // Its terrain is the named one's to keep, its place the fixed one's.
      {"a fixed character's Fortress, a free one named", Cell, 0x08, 5, Free, "d+fo"},
      {"two free characters' City", Cell, 0x0C, Free, Free + 1, "d++o"},
      {"a fixed character recorded on Plains", Cell, 0x00, 1, 0, "+++s"},
      {"a free character recorded on Forest", Cell, 0x02, Free, 0, "+++s"},
      {"the cell beside the fixed place", {7, 92}, 0x00, 0, 0, "++++"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Block t;
    t.cell(c.at) = c.cell;
    if (c.character) t.place(c.character, c.at);
    if (c.also) t.place(c.also, c.at);
    EXPECT_EQ(t.edits.mayBecome(c.at, 2).why, reasonOf(c.answers[0]));
    EXPECT_EQ(t.edits.mayChangeMark(c.at, TunnelMark).why, reasonOf(c.answers[1]));
    EXPECT_EQ(t.edits.mayTake(c.at).why, reasonOf(c.answers[2]));
    EXPECT_EQ(t.edits.mayReceiveDrop(c.at).why, reasonOf(c.answers[3]));
    const int named = c.also ? c.also : c.character;
    EXPECT_EQ(t.edits.characterAt(c.at),
              named && (c.cell == 8 || c.cell == 12) ? named : NoCharacter);
  }
}

// A pasted cell: the first rule a key would break, with the cell's own bits 4-5 kept.
TEST(MapEdits, APastedCellSaysWhy) {
  struct Case {
    std::uint8_t cell, wanted;
    char why;
  };
  const Case cases[] = {
      {0x00, 0x82, '+'}, {0x30, 0x02, '+'}, {0x00, 0x08, 'a'}, {0x08, 0x88, '+'}, {0x08, 0x00, 'd'},
      {0x84, 0x04, 't'}, {0x84, 0x05, 't'}, {0x84, 0x00, '+'}, {0x00, 0x84, '+'}, {0x04, 0x04, '+'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell) + " -> " + std::to_string(c.wanted));
    Block t;
    t.cell(Cell) = c.cell;
    EXPECT_EQ(t.edits.mayPut(Cell, c.wanted).why, reasonOf(c.why));
    EXPECT_EQ(t.edits.putCell(Cell, c.wanted), c.why == '+');
  }
  Block t;
  EXPECT_EQ(t.edits.mayPut(FixedPlace, 0x01).why, Refusal::FixedPlace);
}

TEST(MapEdits, EveryRefusalHasItsLine) {
  EXPECT_EQ(refusalText(Refusal::None), "");
  for (auto why = Refusal::StrongholdMayNotAppear; why <= Refusal::CharacterMovesWithStronghold;
       why = static_cast<Refusal>(static_cast<int>(why) + 1))
    EXPECT_FALSE(refusalText(why).empty()) << int(why);
  EXPECT_EQ(refusalText(static_cast<Refusal>(200)), "");
}

TEST(MapEdits, MarksFlipAndSetWhereTheRulesAllow) {
  struct Case {
    std::uint8_t cell;
    int character;
    std::uint8_t mark;
    std::uint8_t flipped, set, cleared;  // the cell after each edit; as it was when refused
  };
  const Case cases[] = {
      {0x00, 0, TunnelMark, 0x80, 0x80, 0x00}, {0x82, 0, TunnelMark, 0x02, 0x82, 0x02},
      {0x84, 0, TunnelMark, 0x84, 0x84, 0x84}, {0x07, 0, TunnelMark, 0x07, 0x07, 0x07},
      {0x08, 1, TunnelMark, 0x88, 0x88, 0x08}, {0x3C, 118, MistMark, 0x7C, 0x7C, 0x3C},
      {0xC5, 0, MistMark, 0x85, 0xC5, 0x85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell) + " mark " + std::to_string(c.mark));
    for (int edit = 0; edit < 3; ++edit) {
      Block t;
      t.cell(Cell) = c.cell;
      if (c.character) t.place(c.character, Cell);
      const bool allowed = edit == 0   ? t.edits.flipMark(Cell, c.mark)
                           : edit == 1 ? t.edits.setMark(Cell, c.mark, true)
                                       : t.edits.setMark(Cell, c.mark, false);
      EXPECT_EQ(allowed, bool(t.edits.mayChangeMark(Cell, c.mark)));
      EXPECT_EQ(t.cell(Cell), edit == 0 ? c.flipped : edit == 1 ? c.set : c.cleared) << edit;
    }
  }
  Block t;
  t.cell(FixedPlace) = 0x00;
  EXPECT_TRUE(t.edits.flipMark(FixedPlace, MistMark)) << "the fixed place's marks may change";
  EXPECT_EQ(t.cell(FixedPlace), MistMark);
}

TEST(MapEdits, ADropSwapsTheCellsAndMovesTheCharacter) {
  Block t;
  t.cell(Cell) = 0x48;
  t.place(Free, Cell);
  t.cell(Other) = 0x02;
  ASSERT_TRUE(t.edits.drop(Cell, Other, 0x48, Free));
  EXPECT_EQ(t.cell(Other), 0x48);
  EXPECT_EQ(t.cell(Cell), 0x02);
  for (std::size_t table : {PosXOffset, Pos2XOffset})
    EXPECT_EQ(t.block.bytes[table + Free - 1], Other.x - 1);
  for (std::size_t table : {PosYOffset, Pos2YOffset})
    EXPECT_EQ(t.block.bytes[table + Free - 1], Other.y - 1);
  EXPECT_EQ(t.edits.characterAt(Other), Free);

  // Refused onto anything but open land, and onto the fixed place; nothing is written.
  t.cell(Cell) = 0x04;
  t.cell(FixedPlace) = 0x00;
  t.cell({1, 1}) = 0x00;
  t.place(40, {1, 1});
  t.edits.takeWritten();
  const GameBlock before = t.block;
  EXPECT_FALSE(t.edits.drop(Cell, Other, 0x04, NoCharacter)) << "onto the Fortress";
  EXPECT_FALSE(t.edits.drop(Other, Cell, 0x48, Free)) << "onto a Gate";
  EXPECT_FALSE(t.edits.drop(Other, FixedPlace, 0x48, Free)) << "onto the fixed place";
  EXPECT_FALSE(t.edits.drop(Other, {1, 1}, 0x48, Free)) << "onto a recorded character";
  EXPECT_EQ(t.block.bytes, before.bytes);
  EXPECT_FALSE(t.edits.wrote());

  // Onto the taken cell itself: it keeps the byte it has; nobody taken, no table written.
  Block u;
  u.cell(Cell) = 0x43;
  const GameBlock unmoved = u.block;
  EXPECT_TRUE(u.edits.drop(Cell, Cell, 0x01, NoCharacter));
  EXPECT_EQ(u.block.bytes, unmoved.bytes);
}

TEST(MapEdits, RecordsWhatItWroteAndNothingElse) {
  Block t;
  EXPECT_FALSE(t.edits.wrote());
  EXPECT_FALSE(t.edits.setTerrain({8, 1}, FortressCode));
  EXPECT_TRUE(t.edits.setTerrain(Cell, 0)) << "allowed, but the cell is Plains already";
  EXPECT_FALSE(t.edits.wrote()) << "neither a refusal nor the same byte is a write";

  t.edits.setTerrain(Cell, 3);
  t.edits.flipMark(Other, MistMark);
  t.edits.setTerrain(Cell, 2);
  t.edits.flipMark(Other, MistMark);  // back as it was
  EXPECT_TRUE(t.edits.wrote());
  const ByteChanges changes = t.edits.takeWritten();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].offset, mapCellOffset(Cell.x, Cell.y));
  EXPECT_EQ(changes[0].before, 0);
  EXPECT_EQ(changes[0].after, 2);
  EXPECT_FALSE(t.edits.wrote());

  t.edits.putBack(changes, false);
  EXPECT_EQ(t.cell(Cell), 0);
  t.edits.putBack(changes, true);
  EXPECT_EQ(t.cell(Cell), 2);
  EXPECT_FALSE(t.edits.wrote()) << "putting back is no writing";
  t.edits.setTerrain(Cell, 1);
  EXPECT_EQ(t.edits.takeWritten().at(0).before, 2) << "a new write starts from the block";
}

// Every terrain with and without each mark along the fixed place's row and the next, and a
// cell set of two cells in three and the fixed place: an edit of the set must match the same edits
// one cell at a time.
TEST(MapEdits, ACellSetEditsAsItsCellsOneByOne) {
  Block model;
  CellMask cells;
  for (int y : {FixedPlace.y, FixedPlace.y + 1})
    for (int x = 1; x <= MapColumns; ++x) {
      model.cell({x, y}) =
          static_cast<std::uint8_t>((x + y) % 16 | (x % 4) << 4 | (x / 4 % 4) << 6);
      if (x % 3 || x == FixedPlace.x) cells.add({x, y});
    }
  const auto eachCell = [&](auto edit) {
    bool allowed = true;
    for (int y = 1; y <= MapRows; ++y)
      for (int x = 1; x <= MapColumns; ++x)
        if (cells.has({x, y})) allowed &= edit(CellPosition{x, y});
    return allowed;
  };
  for (std::uint8_t terrain = 0; terrain < 16; ++terrain) {
    Block one, set;
    one.block = set.block = model.block;
    const bool allowed =
        eachCell([&](CellPosition at) { return one.edits.setTerrain(at, terrain); });
    EXPECT_EQ(set.edits.setTerrainOf(cells, terrain), allowed) << int{terrain};
    EXPECT_EQ(set.block.bytes, one.block.bytes) << int{terrain};
  }
  for (std::uint8_t mark : {TunnelMark, MistMark})
    for (bool on : {false, true}) {
      Block one, set;
      one.block = set.block = model.block;
      const bool allowed =
          eachCell([&](CellPosition at) { return one.edits.setMark(at, mark, on); });
      EXPECT_EQ(set.edits.setMarkOf(cells, mark, on), allowed) << int{mark} << on;
      EXPECT_EQ(set.block.bytes, one.block.bytes) << int{mark} << on;
    }
}

// Single writes before and after an edit of a cell set in one step, a row written back as it
// was: the step takes the block back to where it started and forward to where it ended.
TEST(MapEdits, AStepOfSingleAndSetEditsPutsBackExactly) {
  Block t;
  t.cell(Other) = 0x45;
  const GameBlock start = t.block;
  CellMask rows;
  for (int x = 1; x <= MapColumns; ++x) {
    rows.add({x, Cell.y});
    rows.add({x, 50});
  }
  ASSERT_TRUE(t.edits.setTerrain(Cell, 3));
  ASSERT_TRUE(t.edits.setTerrain(Other, 1));
  ASSERT_TRUE(t.edits.drop(Other, {5, 5}, 0x41, Free));
  ASSERT_TRUE(t.edits.setTerrainOf(rows, 2));
  ASSERT_TRUE(t.edits.setMark(Cell, MistMark, true));
  ASSERT_TRUE(t.edits.setTerrainOf(rows, 0));
  ASSERT_TRUE(t.edits.setTerrain({7, Cell.y}, 1));
  const GameBlock end = t.block;

  const EditStep step = t.edits.takeStep();
  EXPECT_FALSE(t.edits.wrote());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < GameBlockSize; ++i) {
    differ += start.bytes[i] != end.bytes[i];
    EXPECT_EQ(step.touches(i), start.bytes[i] != end.bytes[i]) << i;
  }
  EXPECT_EQ(step.size(), differ);
  t.edits.putBack(step, false);
  EXPECT_EQ(t.block.bytes, start.bytes);
  t.edits.putBack(step, true);
  EXPECT_EQ(t.block.bytes, end.bytes);
  EXPECT_FALSE(t.edits.wrote()) << "putting back is no writing";
}

}  // namespace
}  // namespace mapedit
