// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;
using testing::moveFromStart;
using testing::showsImpossible;
using testing::StartX;
using testing::StartY;

// Types keys into the edit screen and checks the map byte, the message and the display flags they
// leave. The low four bits of a cell are its terrain, and W and O flip the tunnel and mist marks
// above them. Each case builds its own EditFixture, puts bytes on the map, moves the cursor from
// the start cell and lets edit() run until the keys are used up.
TEST(TerrainKeys, ReplaceTheTerrainAndKeepTheOtherBits) {
  struct Case {
    std::uint8_t before;
    std::string keys;
    std::uint8_t after;
  };
  // C writes terrain 0, so 0x3F becomes 0x30 and the upper four bits stay. The string with a zero
  // byte needs its length given, or it would end before its first character.
  const Case cases[] = {
      {0xC0, "F", 0xC2}, {0xC0, "f", 0xC2}, {0x3F, "C", 0x30},
      {0x80, "L", 0x84}, {0x11, "4", 0x1F}, {0x02, "F", 0x02},
      {0x03, "2", 0x0D}, {0x00, "a", 0x09}, {0x00, std::string("\0R", 2), 0x0A},
  };
  for (const Case& c : cases) {
    EditFixture t;
    t.cell(StartX, StartY) = c.before;
    t.edit(c.keys);
    EXPECT_EQ(t.cell(StartX, StartY), c.after) << int(c.before) << " " << c.keys;
  }
}

struct RefusalCase {
  const char* what;
  // A function and not a finished fixture, because each case is set up twice, once left waiting
  // and once dismissed.
  std::function<void(EditFixture&)> setUp;
  int x, y;  // the cell the key is pressed on
  std::string keys;
};

// Each edit is refused: the message waits in light magenta for a key, which is then handled.
TEST(Refusals, ShowTheMessageUntilAKeyAndChangeNothing) {
  // The inner lambda copies its values, since it runs after cellAt has returned. Character 0 means
  // that nobody is recorded on the cell.
  auto cellAt = [](int x, int y, std::uint8_t cell, int character = 0) {
    return [=](EditFixture& t) {
      t.cell(x, y) = cell;
      if (character) t.place(character, x, y);
    };
  };
  // In the last row the second C first dismisses the message and is then refused itself, so the
  // message stands again.
  const RefusalCase cases[] = {
      {"terrain key on a Fortress", cellAt(10, 90, 8), 10, 90, "C"},
      {"terrain key on a City", cellAt(10, 90, 0xCC, 40), 10, 90, "F"},
      {"terrain key on the fixed place", cellAt(6, 92, 2), 6, 92, "U"},
      {"terrain key on a fixed character's Fortress", cellAt(10, 90, 8, 5), 10, 90, "Y"},
      {"W on a Gate", cellAt(10, 90, 0x84), 10, 90, "W"},
      {"W on a Palace", cellAt(10, 90, 0x07), 10, 90, "w"},
      {"the same refusal again", cellAt(10, 90, 12), 10, 90, "CC"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditFixture waiting;
    c.setUp(waiting);
    const GameBlock before = waiting->document.block;
    waiting.edit(moveFromStart(c.x, c.y) + c.keys);  // the keys run out inside the wait
    EXPECT_TRUE(showsImpossible(waiting));
    EXPECT_EQ(waiting->document.block.bytes, before.bytes);

    EditFixture dismissed;
    c.setUp(dismissed);
    dismissed.edit(moveFromStart(c.x, c.y) + c.keys + "h");  // one byte: it must not be eaten
    EXPECT_TRUE(testing::messageAreaBlank(dismissed));
    EXPECT_EQ(dismissed->document.block.bytes, before.bytes);
    EXPECT_EQ(dismissed->cursor.y, c.y - 1) << "the dismissing key moved the cursor";
    // The message is drawn in light magenta, so the drawing colour must be put back afterwards.
    EXPECT_EQ(dismissed->graphics.colour(), White);
  }
}

TEST(TunnelKey, SwitchesTheTunnelDisplayOnFirstEvenWhenItRefuses) {
  // Plains take the mark; 0x04 is a Gate, which refuses it.
  for (std::uint8_t target : {std::uint8_t{0x00}, std::uint8_t{0x04}}) {
    EditFixture t;
    t.cell(StartX, StartY) = target;
    t.cell(1, 1) = 0x82;  // another tunnel cell, drawn with the tunnel icon once shown
    t.edit("W");
    EXPECT_TRUE(t->mapFlags.showTunnels);
    // Looks at a cell away from the cursor to show that the whole map was redrawn and not just the
    // flag set.
    EXPECT_TRUE(t.showsSmall(1, 1, t->sprites.small[TunnelIcon]));
    if (target == 0x04) {
      EXPECT_TRUE(showsImpossible(t));
      EXPECT_EQ(t.cell(StartX, StartY), 0x04);
    } else {
      EXPECT_EQ(t.cell(StartX, StartY), 0x80);
      EXPECT_EQ(t.cell(StartX + 1, StartY), 0x00);
    }
  }
}

TEST(TunnelAndMistKeys, PressedTwiceGiveTheFirstByteBack) {
  for (std::uint8_t cell : {0x00, 0x48, 0xC8, 0x3F, 0x9C})
    for (const char* keys : {"W", "O"}) {
      EditFixture t;
      t.cell(StartX, StartY) = cell;
      t.edit(keys);
      const std::uint8_t mark = keys[0] == 'W' ? TunnelMark : MistMark;
      // The keys flip one bit: 0x48 becomes 0xC8 under W and 0x08 under O.
      EXPECT_EQ(t.cell(StartX, StartY), cell ^ mark) << int(cell) << keys;
      t.edit(keys);  // a new edit screen, same cell
      EXPECT_EQ(t.cell(StartX, StartY), cell) << int(cell) << keys;
    }
}

TEST(MistKey, WorksOnFixedStrongholdsAndTheFixedPlace) {
  EditFixture t;
  t.cell(10, 90) = 8;
  t.place(1, 10, 90);
  t.cell(6, 92) = 0x42;
  // After the first O, four steps left and two down lead from (10, 90) to the fixed place at (6,
  // 92).
  t.edit(moveFromStart(10, 90) + "O" + testing::repeat(testing::Left, 4) +
         testing::repeat(testing::Down, 2) + "O");
  EXPECT_EQ(t.cell(10, 90), 0x48);
  EXPECT_EQ(t.cell(6, 92), 0x02);
  EXPECT_TRUE(t->mapFlags.showMist);
  // Icons are numbered one above the terrain, so a Fortress, terrain 8, is drawn with icon 9.
  EXPECT_TRUE(t.showsSmall(10, 90, t->sprites.smallMist[9]));
  EXPECT_FALSE(showsImpossible(t));
}

}  // namespace
}  // namespace mapedit
