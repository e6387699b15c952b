// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/run_blocking.h"
#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::Down;
using testing::EditFixture;
using testing::Left;
using testing::repeat;
using testing::Right;
using testing::Up;

// Runs the edit screen on scripted keys and checks the cursor, the readout and single pixels of
// the result. edit() comes back when the keys run out or after an ESC, so a test sees the screen
// as the last key left it. Map cells are 5 pixels wide and high and count from 1, which puts the
// corner of cell (x, y) at 5 * (x - 1), 5 * (y - 1).
TEST(EditScreen, CursorStopsAtEveryEdge) {
  struct Case {
    std::string keys;
    int x, y;
  };
  // From row 95, 94 steps up reach row 1 and further ones do nothing. The letters go two up, two
  // left, one right and one down, from (5, 95) to (4, 94).
  const Case cases[] = {
      {repeat(Up, 94), 5, 1},      {repeat(Up, 97), 5, 1},      {repeat(Down, 1), 5, 96},
      {repeat(Down, 3), 5, 96},    {repeat(Left, 4), 1, 95},    {repeat(Left, 9), 1, 95},
      {repeat(Right, 59), 64, 95}, {repeat(Right, 70), 64, 95}, {"hhkkmp", 4, 94},
  };
  for (const Case& c : cases) {
    EditFixture t;
    t.edit(c.keys);
    EXPECT_EQ(t->cursor.x, c.x) << c.keys.size();
    EXPECT_EQ(t->cursor.y, c.y) << c.keys.size();
    EXPECT_EQ(t.pixel(5 * (c.x - 1), 5 * (c.y - 1)), LightMagenta) << "the marker is there";
  }
}

TEST(EditScreen, StartsOnColumn5Row95WithTheWholeScreenBuilt) {
  EditFixture t;
  t.cell(64, 1) = 8;
  t.edit("");
  EXPECT_TRUE(t.showsSmall(64, 1, t->sprites.small[9]));
  EXPECT_TRUE(t.shows(327, 0, t->views.panelImage));
  EXPECT_TRUE(testing::showsText(t, 335, 285, 135, "COORDINATES  X ="));
  EXPECT_TRUE(testing::showsPlaceLine(t, "Plains"));
  EXPECT_EQ(t.pixel(20, 470), LightMagenta);  // marker on (5, 95)
  // The marker is only a frame: the middle of the cell still shows the map.
  EXPECT_EQ(t.pixel(22, 472), Yellow);
}

TEST(EditScreen, WithoutDataOnlyTheMessageAndOneByte) {
  EditFixture t;
  t.document.setLoaded(false);
  // A cursor key is two bytes, a zero and a scan code. The message waits for one byte only, so the
  // second is still there afterwards.
  t.keys.add(Up);
  runBlocking(t->graphics, t->editScreen());
  EXPECT_EQ(t.keys.remaining(), 1u) << "the scan code is left for the menu";
  EXPECT_TRUE(testing::showsText(t, 100, 150, 80, " NO DATA !"));
  EXPECT_TRUE(t.shows(327, 0, t->views.panelImage));
  EXPECT_EQ(t.pixel(0, 0), Black) << "no map";
}

TEST(EditScreen, KeysWithoutACharacterCodeActThroughTheirScanCodes) {
  struct Case {
    const char* what;
    std::string keys;
    std::uint8_t cellAfter;  // the start cell, Plains before
    bool holding;
  };
  // The lengths are given because the strings contain zero bytes. Home takes the cell up as G
  // does, and F10 drops it, here back on the same cell with nothing changed.
  const Case cases[] = {
      {"F9 as C", std::string("\0C", 2), 0, false},
      {"Insert as R", std::string("\0R", 2), 10, false},
      {"PgUp as I", std::string("\0I", 2), 6, false},
      {"End as O", std::string("\0O", 2), 0x40, false},
      {"Home as G", std::string("\0G", 2), 0, true},
      {"Home, then F10 on the same cell", std::string("\0G\0D", 4), 0, false},
      {"lower case", "fw", 0x82, false},
      {"bytes without meaning", std::string("QS0 \0;\0Q", 8), 0, false},
  };
  for (const Case& c : cases) {
    EditFixture t;
    t.edit(c.keys);
    EXPECT_EQ(t.cell(testing::StartX, testing::StartY), c.cellAfter) << c.what;
    EXPECT_EQ(t.document.hold().holding, c.holding) << c.what;
    EXPECT_EQ(t->cursor.x, testing::StartX) << c.what;
    EXPECT_EQ(t->cursor.y, testing::StartY) << c.what;
  }
}

TEST(EditScreen, FlipsAndTheZoomViewLeaveTheCursorAndItsLookup) {
  // The ESC in the last two strings closes the zoom view and not the edit screen. The Up before it
  // goes to the zoom view, so the cursor must not move.
  for (const std::string& keys :
       std::vector<std::string>{"T", "n", "Z\x1b", "Z" + std::string(Up) + "\x1b"}) {
    EditFixture t;
    t.cell(7, 93) = 0xC8;  // a Fortress with both marks, recorded for character 40
    t.place(40, 7, 93);
    t.cell(1, 1) = 0xC2;
    t.edit(testing::moveFromStart(7, 93) + keys);
    EXPECT_EQ(t->cursor.x, 7) << keys;
    EXPECT_EQ(t->cursor.y, 93);
    EXPECT_EQ(t->readout.lines.cell, 0xC8);
    // The lookup keeps the Fortress icon, 8 + 1, even while the map draws the cell as a tunnel.
    EXPECT_EQ(t->readout.lines.icon, 9);
    EXPECT_EQ(t->readout.lines.character, 40);
    EXPECT_FALSE(t->zoomView.state.active);
    const bool tunnels = keys == "T";
    const bool mist = keys == "n";
    EXPECT_EQ(t->mapFlags.showTunnels, tunnels);
    EXPECT_EQ(t->mapFlags.showMist, mist);
    // The map follows the flags; the marker is back on the cursor cell.
    const auto& corner = mist ? t->sprites.smallMist : t->sprites.small;
    EXPECT_TRUE(t.showsSmall(1, 1, corner[tunnels ? TunnelIcon : 3])) << keys;
    // With tunnels shown the cell is drawn with icon 17 in place of 9; (2, 2) is the middle of the
    // small image.
    const int centre = (mist ? t->sprites.smallMist : t->sprites.small)[tunnels ? 17 : 9].at(2, 2);
    EXPECT_EQ(t.pixel(32, 462), centre);
    // The marker has two rings, light magenta outside and white inside, around the one middle
    // pixel checked above.
    EXPECT_EQ(t.pixel(30, 460), LightMagenta);
    EXPECT_EQ(t.pixel(31, 461), White);
    EXPECT_TRUE(testing::showsPlaceLine(t, "Fortress of " + std::string(characterName(40))));
    // The coordinates are shown counted from 0, so column 7 reads 6.
    EXPECT_TRUE(testing::showsText(t, 470, 285, 37, "6"));
  }
}

TEST(EditScreen, EscapeEndsThePassAndTheScreen) {
  EditFixture t;
  t.edit(std::string(Right) + "\x1b" + "T");
  // The T after the ESC must stay unread, which shows that the screen ended there and not when the
  // keys ran out.
  EXPECT_EQ(t.keys.remaining(), 1u);
  EXPECT_FALSE(t->mapFlags.showTunnels);
}

}  // namespace
}  // namespace mapedit
