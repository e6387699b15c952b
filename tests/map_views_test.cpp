#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;

struct Flags {
  bool tunnels;
  bool mist;
};
constexpr Flags FlagCombinations[] = {{false, false}, {true, false}, {false, true}, {true, true}};

struct DrawCase {
  std::uint8_t cell;
  // Expected picture under each flag combination, in the order above: icon, negative for mist.
  int pictures[4];
};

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
      t.state().showTunnels = FlagCombinations[f].tunnels;
      t.state().showMist = FlagCombinations[f].mist;
      const int icon = std::abs(c.pictures[f]);
      const bool mist = c.pictures[f] < 0;
      t->drawFullMap();
      EXPECT_TRUE(t.showsSmall(7, 60, (mist ? t->sprites.smallMist : t->sprites.small)[icon]));
      EXPECT_FALSE(t.state().mistHere);
      t->state.zoomBand = 3;  // rows 49..96: row 60 is screen row 12
      t->showZoomBand();
      EXPECT_TRUE(t.shows(60, 110, (mist ? t->sprites.largeMist : t->sprites.large)[icon]));
    }
  }
}

TEST(MapViews, FullMapCoversItsAreaAndNothingElse) {
  EditFixture t;
  t->graphics.setBackColour(Red);
  t->graphics.clearScreen();
  t->drawFullMap();
  EXPECT_EQ(t.count(Yellow, 0, 0, 319, 479), 320 * 480);
  EXPECT_EQ(t.count(Red, 320, 0, 639, 479), 320 * 480);
}

TEST(MapViews, CursorMarkerOnTheCornerCells) {
  for (auto [cx, cy] : {std::pair{1, 1}, {64, 96}}) {
    EditFixture t;
    t.cell(cx, cy) = 2;
    t->drawFullMap();
    t->state.cursorX = static_cast<std::int16_t>(cx);
    t->state.cursorY = static_cast<std::int16_t>(cy);
    t->drawCursor();
    const int left = 5 * (cx - 1);
    const int top = 5 * (cy - 1);
    for (int dy = 0; dy < 5; ++dy)
      for (int dx = 0; dx < 5; ++dx) {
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
    try {
      editor->zoomView();
    } catch (const ProgramEnd&) {
    }
  }
  bool showsRows(int first) const {
    for (int k = 1; k <= 48; ++k)
      if (!shows(0, 10 * (k - 1), editor->sprites.large[(first + k - 1) % 16 + 1])) return false;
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
    EXPECT_TRUE(z.state().zoomActive);
    EXPECT_EQ(z.state().zoomFirstRow, c.firstRow) << c.keys.size();
    EXPECT_TRUE(z.showsRows(c.firstRow)) << c.keys.size();
  }
}

TEST(ZoomView, OtherKeysCauseNoRedraw) {
  Zoom opened("");
  for (std::string_view keys : {std::string_view("h"), std::string_view("p"), testing::Left,
                                testing::Right, std::string_view("x\r 2")}) {
    Zoom z(keys);
    EXPECT_EQ(z.state().zoomFirstRow, 49);
    EXPECT_EQ(z->graphics.screen().version(), opened->graphics.screen().version());
  }
}

TEST(ZoomView, EscapeFromAnyBandRedrawsTheSmallMapAndTheFrames) {
  for (std::string keys : {std::string(""), std::string(testing::Up), std::string("P")}) {
    Zoom z(keys + "\x1b");
    EXPECT_FALSE(z.state().zoomActive);
    EXPECT_TRUE(z.showsSmall(1, 17, z->sprites.small[2]));
    EXPECT_EQ(z.pixel(327, 255), White);          // info frame
    EXPECT_TRUE(z.shows(327, 0, z->panelImage));  // legend and help
    EXPECT_EQ(z.count(Black, 328, 256, 637, 269), 310 * 14) << "frames come up empty";
    EXPECT_EQ(z.count(Black, 320, 321, 639, 479), 320 * 159);
  }
}

}  // namespace
}  // namespace mapedit
