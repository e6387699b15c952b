// SPDX-License-Identifier: GPL-3.0-or-later
#include <random>

#include "display/run_blocking.h"
#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;

// The display switches a run sets before it draws. Neither changes the bytes of the map, only
// which picture a marked cell gets.
struct Flags {
  bool tunnels;
  bool mist;
};
// The index is a pair of bits, 1 for tunnels and 2 for mist. The pictures of a DrawCase are looked
// up by the same index, so reordering this table means reordering each of those rows.
constexpr Flags FlagCombinations[] = {{false, false}, {true, false}, {false, true}, {true, true}};

struct DrawCase {
  std::uint8_t cell;
  // Expected picture under each flag combination, in the order above: icon, negative for mist.
  int pictures[4];
};

// The low four bits plus one give the icon, 0x80 turns it into 17 when tunnels show, and 0x40
// picks the mist sprites when mist shows. Icons 5 to 8 ignore the tunnel mark. So 136 is 0x88:
// icon 8 + 1 = 9, or 17 with tunnels, while 0xC7 stays at 7 + 1 = 8 and only turns misty.
TEST(MapViews, OneDrawingRuleForBothViews) {
  const DrawCase cases[] = {
      {136, {9, 17, 9, 17}},    // Fortress with the tunnel mark
      {132, {5, 5, 5, 5}},      // a Gate keeps its picture
      {64, {1, 1, -1, -1}},     // Plains with mist
      {192, {1, 17, -1, -17}},  // Plains with both marks
      {48, {1, 1, 1, 1}},       // bits 4 and 5 change nothing
      {0xC7, {8, 8, -8, -8}},   // a Palace with both marks
  };
  for (const DrawCase& c : cases) {
    for (int f = 0; f < 4; ++f) {
      SCOPED_TRACE(::testing::Message() << int(c.cell) << " flags " << f);
      EditFixture t;
      t.cell(7, 60) = c.cell;
      t->mapFlags.showTunnels = FlagCombinations[f].tunnels;
      t->mapFlags.showMist = FlagCombinations[f].mist;
      const int icon = std::abs(c.pictures[f]);
      const bool mist = c.pictures[f] < 0;
      // The small map has to be checked before showBand, which draws on the same screen.
      t->views.drawFullMap();
      EXPECT_TRUE(t.showsSmall(7, 60, (mist ? t->sprites.smallMist : t->sprites.small)[icon]));
      t->zoomView.state.band = 3;  // rows 49..96: row 60 is screen row 12
      t->zoomView.showBand();
      // Zoomed cells are 10 pixels wide and high, so column 7 starts at 10 * 6 = 60 and screen row
      // 12 at 10 * 11 = 110.
      EXPECT_TRUE(t.shows(60, 110, (mist ? t->sprites.largeMist : t->sprites.large)[icon]));
    }
  }
}

// The views as a put per cell, the mist sprite over the plain one: what whole-row drawing must
// leave on the page.
void putPerCell(Editor& e, bool zoom) {
  const int size = zoom ? 10 : 5;
  // firstRow is read, not worked out from the band, so the caller must set it to match.
  const int first = zoom ? e.edit.zoomView.state.firstRow : 1;
  // Only the zoom view fills the whole screen. The small map is 64 * 5 = 320 pixels wide, and what
  // was to its right must stay.
  if (zoom) e.graphics.clearScreen();
  for (int k = 0; k < (zoom ? 48 : MapRows); ++k)
    for (int x = 1; x <= MapColumns; ++x) {
      const std::uint8_t cell = e.document.grid.cell(x, first + k);
      int icon = (cell & 15) + 1;
      // Icons 5 to 8 keep their picture even with the tunnel mark. Mist is tested apart from this,
      // so a cell can be icon 17 and misty at once.
      if (e.edit.mapFlags.showTunnels && (cell & 0x80) && (icon < 5 || icon > 8)) icon = 17;
      const bool mist = e.edit.mapFlags.showMist && (cell & 0x40);
      const auto& plain = zoom ? e.edit.sprites.large : e.edit.sprites.small;
      const auto& misty = zoom ? e.edit.sprites.largeMist : e.edit.sprites.smallMist;
      e.graphics.putImage(size * (x - 1), size * k, plain[icon]);
      if (mist) e.graphics.putImage(size * (x - 1), size * k, misty[icon]);
    }
}

TEST(MapViews, WholeRowsLeaveThePageAPutPerCellLeaves) {
  // Every cell byte in every band, in even and in odd columns.
  const auto cellAt = [](int x, int y) {
    // The column fills the low six bits and the row the top two, so four rows run through all 256
    // bytes. On its own that would tie even bytes to odd columns for good; the extra one per eight
    // rows swaps them. Cell (1, 1) is 0, and (1, 9) is 512 + 1, which is cut to 1.
    return static_cast<std::uint8_t>(x - 1 + 64 * (y - 1) + (y - 1) / 8);
  };
  for (int first : {1, 33, 49})
    for (int parity = 0; parity < 2; ++parity) {
      std::array<bool, 256> seen{};
      for (int y = first; y < first + 48; ++y)
        for (int x = 1 + parity; x <= MapColumns; x += 2) seen[cellAt(x, y)] = true;
      // Guards the test's own data: if a byte were absent from a band, the comparison below would
      // pass without having tried it.
      ASSERT_EQ(std::count(seen.begin(), seen.end(), true), 256) << first << " " << parity;
    }
  // The fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 random(7);
  // On every path this CPU runs: the portable one, AVX2, AVX-512.
  for (const RowPath path : rowPathsHere())
    for (const Flags flags : FlagCombinations)
      for (int view = 0; view <= 3; ++view) {  // the small map, then bands 1 to 3
        SCOPED_TRACE(::testing::Message() << rowPathName(path) << " view " << view << " tunnels "
                                          << flags.tunnels << " mist " << flags.mist);
        // Both editors start from the same noise. A pixel that should be drawn but is not, or one
        // touched outside the view, then differs from the other page instead of blending into a
        // blank background.
        EditFixture drawn, expected;
        std::vector<std::uint8_t> noise(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
        for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
        // firstRow is set by hand because putPerCell reads it and never calls showBand.
        for (EditFixture* t : {&drawn, &expected}) {
          for (int y = 1; y <= MapRows; ++y)
            for (int x = 1; x <= MapColumns; ++x) t->cell(x, y) = cellAt(x, y);
          (*t)->mapFlags.showTunnels = flags.tunnels;
          (*t)->mapFlags.showMist = flags.mist;
          (*t)->zoomView.state.band = static_cast<std::uint8_t>(view);
          (*t)->zoomView.state.firstRow = static_cast<std::uint8_t>(view == 2   ? 33
                                                                    : view == 3 ? 49
                                                                                : 1);
          std::copy(noise.begin(), noise.end(), (*t)->graphics.screen().page(0));
        }
        drawn->graphics.useRowPath(path);
        // Empties the list of changed areas after the set-up, so that the check at the end sees
        // only what this one draw reported.
        drawn->graphics.screen().takeChanged();
        if (view == 0)
          drawn->views.drawFullMap();
        else
          drawn->zoomView.showBand();
        putPerCell(*expected, view != 0);
        const std::uint8_t* page = drawn->graphics.screen().page(0);
        const std::uint8_t* want = expected->graphics.screen().page(0);
        // mismatch stops at the first byte that differs, so a failure prints its offset, and equal
        // pages give the full size.
        EXPECT_EQ(std::mismatch(page, page + noise.size(), want).first - page,
                  static_cast<std::ptrdiff_t>(noise.size()));
        // The whole draw must be reported as a single rectangle, not as one for each row or cell.
        EXPECT_EQ(testing::rectsOf(drawn->graphics.screen().changed()),
                  (std::vector<Rect>{{0, 0, view == 0 ? 320 : 640, ScreenHeight}}));
      }
}

TEST(MapViews, FullMapCoversItsAreaAndNothingElse) {
  EditFixture t;
  // Set before clearScreen, which fills with the current background colour.
  t->graphics.setBackColour(Red);
  t->graphics.clearScreen();
  t->views.drawFullMap();
  // The bounds are inclusive. Both counts equal the full area of their half, so one stray pixel on
  // either side fails.
  EXPECT_EQ(t.count(Yellow, 0, 0, 319, 479), 320 * 480);
  EXPECT_EQ(t.count(Red, 320, 0, 639, 479), 320 * 480);
}

TEST(MapViews, CursorMarkerOnTheCornerCells) {
  // The first and last cells. For (64, 96) the marker starts at (315, 475) and ends on (319, 479),
  // the map's last pixel.
  for (auto [cx, cy] : {std::pair{1, 1}, {64, 96}}) {
    EditFixture t;
    t.cell(cx, cy) = 2;
    t->views.drawFullMap();
    t->views.drawCursor({cx, cy});
    const int left = 5 * (cx - 1);
    const int top = 5 * (cy - 1);
    for (int dy = 0; dy < 5; ++dy)
      for (int dx = 0; dx < 5; ++dx) {
        // The marker is a LightMagenta ring round a White one, and only the middle pixel still
        // shows the terrain: code 2, so sprite 3.
        const bool outer = dx == 0 || dy == 0 || dx == 4 || dy == 4;
        const bool centre = dx == 2 && dy == 2;
        const int expected =
            centre ? int{t->sprites.small[3].at(2, 2)} : int{outer ? LightMagenta : White};
        EXPECT_EQ(t.pixel(left + dx, top + dy), expected) << cx << ": " << dx << "," << dy;
      }
    EXPECT_EQ(t->graphics.colour(), White);
  }
}

// Runs the zoom view on the keys until they run out.
struct Zoom : EditFixture {
  explicit Zoom(std::string_view zoomKeys) {
    // Each map row r shows the terrain r mod 16 in its first column, so a band shows its rows.
    for (int r = 1; r <= MapRows; ++r) cell(1, r) = static_cast<std::uint8_t>(r % 16);
    keys.add(zoomKeys);
    // ProgramEnd is how the run stops when the keys are used up while the view is still open.
    // Swallowing it leaves the editor as the last key left it, ready to be checked.
    try {
      runBlocking(editor->graphics, editor->edit.zoomIn());
    } catch (const ProgramEnd&) {
    }
  }
  bool showsRows(int first) const {
    for (int k = 1; k <= 48; ++k)
      if (!shows(0, 10 * (k - 1), editor->edit.sprites.large[(first + k - 1) % 16 + 1]))
        return false;
    return true;
  }
};

TEST(ZoomView, BandsInTheirOrder) {
  using testing::Down;
  using testing::Up;
  struct Case {
    std::string keys;
    int firstRow;
  };
  // The view opens on the last band. Up goes from 49 to 33 to 1 and round to 49 again; Down wraps
  // at once to 1, then goes to 33.
  const Case cases[] = {
      {"", 49},
      {std::string(Up), 33},
      {std::string(Up) + std::string(Up), 1},
      {testing::repeat(Up, 3), 49},
      {std::string(Down), 1},
      {std::string(Down) + std::string(Down), 33},
      {"H", 33},  // the scan codes as typed capitals
      {"P", 1},
  };
  for (const Case& c : cases) {
    Zoom z(c.keys);
    EXPECT_TRUE(z->zoomView.state.active);
    EXPECT_EQ(z->zoomView.state.firstRow, c.firstRow) << c.keys.size();
    EXPECT_TRUE(z.showsRows(c.firstRow)) << c.keys.size();
  }
}

TEST(ZoomView, OtherKeysCauseNoRedraw) {
  // The lower-case h and p are here because their capitals do turn the bands.
  const std::string keys =
      "hp" + std::string(testing::Left) + std::string(testing::Right) + "x\r 2";
  testing::FramedKeys framed(keys);
  Editor editor(framed);
  editor.startUp();
  editor.document.setLoaded(true);
  try {
    runBlocking(editor.graphics, editor.edit.zoomIn());
  } catch (const ProgramEnd&) {
  }
  // One entry for the opening draw and one after each byte of input. It is an ASSERT because the
  // lines below index into the list.
  ASSERT_EQ(framed.drawn.size(), keys.size() + 1);
  EXPECT_EQ(framed.drawn[0], std::vector<Rect>{WholeScreen});
  for (std::size_t i = 1; i < framed.drawn.size(); ++i)
    EXPECT_TRUE(framed.drawn[i].empty()) << "after key " << i;
  EXPECT_EQ(editor.edit.zoomView.state.firstRow, 49);
}

TEST(ZoomView, EscapeFromAnyBandRedrawsTheSmallMapAndTheFrames) {
  // The three scripts press Escape in the bands that start at 49, 33 and 1.
  for (std::string keys : {std::string(""), std::string(testing::Up), std::string("P")}) {
    Zoom z(keys + "\x1b");
    EXPECT_FALSE(z->zoomView.state.active);
    // Row 17 holds terrain 17 % 16 = 1, which is sprite 2.
    EXPECT_TRUE(z.showsSmall(1, 17, z->sprites.small[2]));
    EXPECT_EQ(z.pixel(327, 255), White);                // info frame
    EXPECT_TRUE(z.shows(327, 0, z->views.panelImage));  // legend and help
    EXPECT_EQ(z.count(Black, 328, 256, 637, 269), 310 * 14) << "frames come up empty";
    EXPECT_EQ(z.count(Black, 320, 321, 639, 479), 320 * 159);
  }
}

}  // namespace
}  // namespace mapedit
