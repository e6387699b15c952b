// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <vector>

#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;
using testing::showsOwnerLine;
using testing::showsPlaceLine;
using testing::showsText;

// The cell under test, counted from 1. It has to differ from (1, 1), where the stale text is made.
constexpr int X = 20;
constexpr int Y = 30;

// Gives a std::string so that the cases can join it to a literal with +.
std::string name(int c) {
  return std::string(characterName(c));
}

// One row of the table: `setUp` runs on a fresh fixture, and the rest is what the readout must
// then hold for (X, Y).
struct ReadoutCase {
  const char* what;
  std::function<void(EditFixture&)> setUp;
  std::string placeLine;
  std::string ownerLine;  // empty: the bottom frame stays blank
  // 255 when the readout names no character, even if one stands on the cell, as on the Forest.
  int charAtCursor;
};

// A stronghold of `cell` at (X, Y) with characters recorded on it, each with an owner.
std::function<void(EditFixture&)> stronghold(std::uint8_t cell,
                                             std::vector<std::pair<int, int>> owners) {
  // Captures by value, because the function runs long after `cell` and `owners` are gone.
  return [=](EditFixture& t) {
    t.cell(X, Y) = cell;
    for (auto [c, owner] : owners) {
      t.place(c, X, Y);
      t->document.characters.owner(c) = static_cast<std::uint8_t>(owner);
    }
  };
}

TEST(Readout, LinesForEachKindOfCell) {
  // The low four bits choose the kind of place: 0xDC has 12 there, a City, and 0x82 has 2, a
  // Forest. Names do not simply follow the numbers: character 1's fortress bears name(76), and so
  // does owner 99 in character 2's case. Of two characters, 77 wins over 4 although it is placed
  // first, so the number decides and not the order.
  const ReadoutCase cases[] = {
      {"Fortress of character 1", stronghold(8, {{1, 33}}), "Fortress of " + name(76),
       "Owned to " + name(33) + " of Quellith", 1},
      {"City of character 2", stronghold(12, {{2, 99}}),
       "City of " + std::string(specialPlaceName(2)), "Owned to " + name(76) + " the Dwarf", 2},
      {"character 128", stronghold(8, {{128, 3}}), "Fortress of " + name(128),
       "Owned to " + name(128) + " the Fey", 128},
      {"places of their own", stronghold(12, {{110, 9}}),
       "City of " + std::string(specialPlaceName(3)), "Owned to " + name(9) + " the Fey", 110},
      {"two characters: the higher wins", stronghold(8, {{77, 5}, {4, 6}}),
       "Fortress of " + name(77), "Owned to " + name(5) + " the Barbarian", 77},
      {"marks and bits 4-5 ignored", stronghold(0xDC, {{4, 128}}), "City of " + name(4),
       "Owned to " + name(128) + " the Wize", 4},
      {"owner 0", stronghold(8, {{4, 0}}), "Fortress of " + name(4), "Owned to nobody the Wize", 4},
      {"owner past the table", stronghold(8, {{4, 200}}), "Fortress of " + name(4),
       "Owned to nobody the Wize", 4},
      {"stronghold with nobody", stronghold(12, {}), "City", "", 255},
      {"character on a Forest", stronghold(2, {{4, 7}}), "Forest", "", 255},
      {"tunnel Forest", stronghold(0x82, {}), "Forest", "", 255},
      {"Plains", stronghold(0, {}), "Plains", "", 255},
  };
  for (const ReadoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditFixture t;
    c.setUp(t);
    // Leave stale text behind first, as a previous cell would.
    t.cell(1, 1) = 8;
    t.place(39, 1, 1);
    t->cursor.x = 1;
    t->cursor.y = 1;
    // This draws a Fortress line at (1, 1). The second call must clear it, or the end of the
    // longer text would stay behind a short one such as "Plains".
    t->showReadout();
    t->cursor.x = X;
    t->cursor.y = Y;
    t->showReadout();
    EXPECT_TRUE(showsPlaceLine(t, c.placeLine));
    EXPECT_TRUE(showsOwnerLine(t, c.ownerLine));
    EXPECT_EQ(t->readout.lines.character, c.charAtCursor);
    EXPECT_EQ(t->readout.lines.placeLine, c.placeLine);
    // Drawing the lines must leave the current colour White for whatever draws next.
    EXPECT_EQ(t->graphics.colour(), White);
  }
}

TEST(Readout, NumbersCountFromZeroAndAreErasedFirst) {
  struct Case {
    std::string keys;
    const char* column;
    const char* row;
  };
  using testing::Left;
  using testing::Up;
  // With no keys the cursor is at (5, 95), shown as 4 and 94. In the last case column 11 shows
  // "10" and Left makes it "9", so a digit that was not erased would be seen.
  const Case cases[] = {
      {"", "4", "94"},
      {testing::moveFromStart(1, 1), "0", "0"},
      {testing::moveFromStart(64, 96), "63", "95"},
      {testing::moveFromStart(11, 95) + std::string(Left), "9", "94"},  // "10" then "9"
  };
  for (const Case& c : cases) {
    EditFixture t;
    t.edit(c.keys);
    EXPECT_TRUE(showsText(t, 470, 285, 37, c.column)) << c.keys.size();
    EXPECT_TRUE(showsText(t, 542, 285, 37, c.row)) << c.keys.size();
  }
}

// Left goes to the Forest at (4, 95), G takes it, and Right moves on. The line must keep the taken
// text instead of naming the new cell.
TEST(Readout, WhileHoldingTheFirstLineIsTheTakenText) {
  EditFixture t;
  t.cell(4, 95) = 2;
  t.edit(std::string(testing::Left) + "G" + std::string(testing::Right));
  EXPECT_TRUE(t->document.hold().holding);
  EXPECT_TRUE(showsPlaceLine(t, "Forest has been taken"));
  EXPECT_EQ(t->readout.lines.placeLine, "Forest has been taken");
  EXPECT_TRUE(showsOwnerLine(t, ""));
}

// Snapshot bytes are outside input: no cell, position or owner value may reach past a table.
TEST(Readout, AnyBlockStaysInsideTheTables) {
  EditFixture t;
  // A fixed seed gives the same block on each run. The bytes come from bits 16 to 23, as the low
  // bits of such a generator repeat soon.
  std::uint32_t seed = 7;
  for (auto& byte : t->document.block.bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 16);
  }
  // Strongholds everywhere on two rows, where the random positions may find characters.
  for (int x = 1; x <= MapColumns; ++x) {
    t.cell(x, 95) = static_cast<std::uint8_t>(x % 2 ? 0x08 : 0xCC);
    // Goes through the multiples of 4, so the low four bits run 4, 8, 12, 0; x = 64 gives 256,
    // which wraps to 0.
    t.cell(x, 94) = static_cast<std::uint8_t>(x * 4);
  }
  // Odd numbers land on row 95 and even ones on row 94: character 1 at (2, 95), a City by its
  // 0xCC. Characters 64 apart share a cell, such as 1 and 65.
  for (int c = 1; c <= CharacterCount; ++c) t.place(c, 1 + c % 64, 94 + c % 2);
  std::string keys;
  for (int x = 0; x < 64; ++x) keys += "GDOWC" + std::string(testing::Right);
  t.edit(keys + "TN" + testing::repeat(testing::Up, 96) + "GD" +
         testing::repeat(testing::Left, 64));
  // No key left over means that the session took them all and did not end early on some odd value.
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(t->cursor.x, 1);
}

TEST(Readout, NothingWhileZoomed) {
  EditFixture t;
  t->cursor.x = 3;
  t->cursor.y = 3;
  t->zoomView.state.active = true;
  // Empties the record of changes made so far, so that the check below sees only what showReadout
  // draws.
  t->graphics.screen().takeChanged();
  t->showReadout();
  EXPECT_TRUE(t->graphics.screen().changed().empty());
}

}  // namespace
}  // namespace mapedit
