// SPDX-License-Identifier: GPL-3.0-or-later
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "display/run_blocking.h"
#include "editor/tools/flood.h"
#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;
using testing::moveFromStart;
using Button = InputEvent::Button;
using Kind = InputEvent::Kind;
using testing::moveTo;
using testing::pressAt;
using testing::releaseAt;

// Drives the paint tools through pointer events on the edit screen: a brush is picked from the
// legend, then a stroke, rectangle, flood, replace or paste changes the map. Each result is held
// against an independent account of it, such as the same edit typed as keys, a set of expected
// cells or a plain search. Events are queued on the fixture first and run() then plays them. A
// fixture can be run again, and its map, brush and undo log carry over.
constexpr std::uint8_t Hills = 3;
constexpr std::uint8_t Forest = 2;
constexpr int Free = 39;

// A left click on the legend line of a terrain code.
std::vector<InputEvent> pickTerrain(std::uint8_t code) {
  const int y = 15 * code + 15;
  return {InputEvent::press(Button::Left, 400, y), InputEvent::release(Button::Left, 400, y)};
}

// A map of Plains with a row of Forest, a Fortress at (10, 92) with a character on it, a fixed
// character's City at (12, 92), the fixed place (6, 92) in the way.
struct PaintFixture : EditFixture {
  PaintFixture() {
    for (int x = 1; x <= MapColumns; ++x) cell(x, 50) = Forest;
    cell(10, 92) = FortressCode;
    place(Free, 10, 92);
    cell(12, 92) = CityCode;
    place(FixedCharacters[0], 12, 92);
    cell(20, 20) = 0x80 | Forest;  // a tunnel under Forest
    editor->document.history().clear();
  }
  void add(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) keys.add(e);
  }
  void run() { edit(""); }
  std::uint8_t at(CellPosition c) { return cell(c.x, c.y); }
};

TEST(Paint, AStrokeLeavesWhatTheTerrainKeyLeavesOnEachCellItPasses) {
  // A press, a fast move that skips cells and a diagonal: each passed cell once, in order.
  const std::vector<CellPosition> path = {{4, 92},  {5, 92},  {6, 92},  {7, 92},  {8, 92},
                                          {9, 92},  {10, 92}, {11, 92}, {12, 92}, {13, 92},
                                          {14, 91}, {15, 90}, {16, 89}};
  PaintFixture stroke;
  stroke.add(pickTerrain(Hills));
  stroke.add(
      {pressAt(path.front()), moveTo({13, 92}), moveTo(path.back()), releaseAt(path.back())});
  stroke.run();
  EXPECT_TRUE(
      testing::showsReason(stroke, "THE FIXED PLACE KEEPS ITS TERRAIN", "AT (5,91) AND 2 MORE"))
      << "the refusals are shown once, at the end, the first in row order";
  EXPECT_EQ(stroke->cursor.x, path.back().x) << "the cursor follows the pointer";

  PaintFixture keyed;
  std::string keys;
  CellPosition from{testing::StartX, testing::StartY};
  for (const CellPosition& c : path) {
    keys += testing::repeat(c.x > from.x ? testing::Right : testing::Left, std::abs(c.x - from.x));
    keys += testing::repeat(c.y > from.y ? testing::Down : testing::Up, std::abs(c.y - from.y));
    keys += "U";
    from = c;
  }
  keyed.edit(keys);
  EXPECT_EQ(stroke->document.block.bytes, keyed->document.block.bytes);
  EXPECT_NE(stroke.at({8, 92}), 0) << "the stroke went on after the refusals";
  EXPECT_EQ(stroke->document.history().undoCount(), 1u) << "one step for the stroke";
}

// What a small model of the rules expects of Hills painted on each cell of a set.
void expectPainted(PaintFixture& t, const std::set<std::pair<int, int>>& cells,
                   const GameBlock& before) {
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      const std::uint8_t was = before.bytes[mapCellOffset(x, y)];
      const bool stronghold =
          (was & TerrainMask) == FortressCode || (was & TerrainMask) == CityCode;
      const bool fixed = x == FixedPlace.x && y == FixedPlace.y;
      const bool paints = cells.count({x, y}) && !stronghold && !fixed;
      // Painting replaces the low four bits and keeps the marks above them: the Forest over a
      // tunnel at (20, 20) goes from 0x82 to 0x83.
      const auto expected = paints ? static_cast<std::uint8_t>((was & 0xF0) | Hills) : was;
      // ASSERT_EQ returns from this helper only, at the first wrong cell. The calling test goes on
      // to its next check.
      ASSERT_EQ(t.at({x, y}), expected) << "cell " << x << "," << y;
    }
}

TEST(Paint, RectangleFloodAndReplaceCoverTheCellsAModelPicks) {
  struct Case {
    const char* what;
    std::vector<InputEvent> events;
    std::set<std::pair<int, int>> cells;
  };
  std::set<std::pair<int, int>> rectangle, plains, forest, forestRow;
  for (int y = 88; y <= 93; ++y)
    for (int x = 3; x <= 11; ++x) rectangle.insert({x, y});
  for (int x = 1; x <= MapColumns; ++x) forest.insert({x, 50});
  forest.insert({20, 20});
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x)
      if (y != 50 && !(x == 20 && y == 20)) plains.insert({x, y});
  forestRow = forest;
  forestRow.erase({20, 20});
  // Plains below the Forest row: cut off from the rows above it.
  std::set<std::pair<int, int>> below;
  for (const auto& c : plains)
    if (c.second > 50) below.insert(c);
  const Case cases[] = {
      {"a rectangle, dragged from its bottom-right corner",
       {pressAt({11, 93}, InputEvent::Shift), moveTo({2, 80}), moveTo({3, 88}), releaseAt({3, 88})},
       rectangle},
      {"a flood stops at the Forest row",
       {pressAt({5, 60}, InputEvent::Ctrl), releaseAt({5, 60})},
       below},
      {"a flood of a row, marks ignored",
       {pressAt({1, 50}, InputEvent::Ctrl), releaseAt({1, 50})},
       forestRow},
      {"a replace takes every Forest",
       {pressAt({1, 50}, InputEvent::Ctrl | InputEvent::Shift), releaseAt({1, 50})},
       forest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaintFixture t;
    const GameBlock before = t->document.block;
    t.add(pickTerrain(Hills));
    t.add(c.events);
    t.run();
    expectPainted(t, c.cells, before);
    EXPECT_EQ(t->document.history().undoCount(), 1u);
  }
}

// Winding regions, which take many sweeps of the rows: the flood against a search one cell at
// a time, from every cell of a few maps.
TEST(Paint, AFloodReachesWhatASearchCellByCellReaches) {
  std::mt19937 random(7);
  std::vector<GameBlock> maps(3);
  // Rings of Forest walls, the corridors between them one cell wide.
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      // The distance to the nearest map edge, 0 for the outermost ring. Odd rings are walls and
      // even ones corridors.
      const int ring = std::min({x - 1, y - 1, MapColumns - x, MapRows - y});
      // Its gaps on the left and the right in turn, so the corridor winds round every ring.
      const CellPosition gap = ring % 4 == 1 ? CellPosition{ring + 1, ring + 2}
                                             : CellPosition{MapColumns - ring, MapRows - ring - 1};
      const bool wall = ring % 2 == 1 && !(x == gap.x && y == gap.y);
      maps[0].bytes[mapCellOffset(x, y)] = wall ? Forest : 0;
      // Random terrains, dense enough for long winding paths; marks on some.
      maps[1].bytes[mapCellOffset(x, y)] = static_cast<std::uint8_t>(
          (random() % 100 < 58 ? 0 : Forest) | (random() % 4 == 0 ? TunnelMark : 0));
      maps[2].bytes[mapCellOffset(x, y)] = static_cast<std::uint8_t>(random() % 3);
    }
  for (std::size_t m = 0; m < maps.size(); ++m) {
    SCOPED_TRACE("map " + std::to_string(m));
    const GameBlock& map = maps[m];
    const auto terrainAt = [&](CellPosition c) {
      // The marks are masked off, so a tunnel mark does not split a region of one terrain.
      return map.bytes[mapCellOffset(c.x, c.y)] & TerrainMask;
    };
    CellMask covered;
    for (int y = 1; y <= MapRows; ++y)
      for (int x = 1; x <= MapColumns; ++x) {
        // A region is compared once, from the first of its cells in row order. Its other cells are
        // in covered by then and are skipped.
        if (covered.has({x, y})) continue;
        CellMask reached;
        reached.add({x, y});
        for (std::deque<CellPosition> next{{x, y}}; !next.empty(); next.pop_front()) {
          const CellPosition c = next.front();
          for (CellPosition n : {CellPosition{c.x - 1, c.y}, CellPosition{c.x + 1, c.y},
                                 CellPosition{c.x, c.y - 1}, CellPosition{c.x, c.y + 1}}) {
            // The bounds come first because the two lookups on the next line are meant for cells
            // on the map.
            if (n.x < 1 || n.x > MapColumns || n.y < 1 || n.y > MapRows) continue;
            if (reached.has(n) || terrainAt(n) != terrainAt(c)) continue;
            // A cell is marked when it is queued, not when it is taken out, so it enters the queue
            // once even if several neighbours reach it.
            reached.add(n);
            next.push_back(n);
          }
        }
        ASSERT_EQ(floodRegion(map, {x, y}).rows, reached.rows) << "from " << x << "," << y;
        for (std::size_t r = 0; r < MapRows; ++r) covered.rows[r] |= reached.rows[r];
      }
  }
}

TEST(Paint, EachToolIsOneUndoStep) {
  const CellPosition corner{3, 3};
  const std::vector<std::vector<InputEvent>> tools = {
      {pressAt({2, 2}), moveTo({9, 5}), moveTo({9, 9}), releaseAt({9, 9})},
      {pressAt({2, 2}, InputEvent::Shift), moveTo({9, 9}), releaseAt({9, 9})},
      {pressAt({2, 2}, InputEvent::Ctrl), releaseAt({2, 2})},
      {pressAt({2, 50}, InputEvent::Ctrl | InputEvent::Shift), releaseAt({2, 50})},
      // A selection across the Forest row, copied and pasted at the cursor.
      {pressAt({1, 48}, 0, Button::Middle), moveTo({6, 52}), releaseAt({6, 52}, Button::Middle),
       InputEvent::key(EditScreen::CopyKey), pressAt(corner), releaseAt(corner)},
      // A mark brush from the help panel's "W" line, and the same with Alt: set, then cleared.
      {InputEvent::press(Button::Left, 500, 32), InputEvent::release(Button::Left, 500, 32),
       pressAt({2, 2}), moveTo({8, 2}), releaseAt({8, 2})},
  };
  for (std::size_t k = 0; k < tools.size(); ++k) {
    SCOPED_TRACE("tool " + std::to_string(k));
    PaintFixture t;
    const GameBlock before = t->document.block;
    if (k < 4) t.add(pickTerrain(Forest + 2 * (k == 3)));
    t.add(tools[k]);
    if (k == 4) {
      t.keys.add(EditScreen::PasteKey);
    }
    t.run();
    const GameBlock after = t->document.block;
    ASSERT_NE(after.bytes, before.bytes) << "the tool changed something";
    EXPECT_EQ(t->document.history().undoCount(), 1u);
    t.edit(std::string(1, char(EditScreen::UndoKey)));
    EXPECT_EQ(t->document.block.bytes, before.bytes);
    t.edit(std::string(1, char(EditScreen::RedoKey)));
    EXPECT_EQ(t->document.block.bytes, after.bytes);
  }
}

// A flood, a replace and a paste, each taken back and made again in the same visit: after each
// step the small map shows what a fresh draw of the block shows, with the cursor on top.
TEST(Paint, UndoAndRedoDrawTheMapAsAFreshDrawWould) {
  const CellPosition corner{3, 3};
  const std::vector<InputEvent> flood = {pressAt({2, 2}, InputEvent::Ctrl), releaseAt({2, 2})};
  const std::vector<InputEvent> replace = {pressAt({2, 50}, InputEvent::Ctrl | InputEvent::Shift),
                                           releaseAt({2, 50})};
  // The Forest row copied, the selection taken away, pasted at the cursor.
  const std::vector<InputEvent> paste = {pressAt({1, 48}, 0, Button::Middle),
                                         moveTo({6, 52}),
                                         releaseAt({6, 52}, Button::Middle),
                                         InputEvent::key(EditScreen::CopyKey),
                                         InputEvent::key(27),
                                         pressAt(corner),
                                         releaseAt(corner),
                                         InputEvent::key(EditScreen::PasteKey)};
  const struct {
    const char* what;
    std::vector<InputEvent> events;
    std::uint8_t brush;
  } cases[] = {{"flood", flood, Hills}, {"replace", replace, Hills + 1}, {"paste", paste, 0}};
  for (const auto& c : cases)
    for (const std::string& steps : {std::string("\x1a"), std::string("\x1a\x19")}) {
      SCOPED_TRACE(std::string(c.what) + (steps.size() == 1 ? ", undone" : ", redone"));
      PaintFixture t;
      if (c.brush != 0) t.add(pickTerrain(c.brush));
      t.add(c.events);
      for (char key : steps) t.keys.add(static_cast<std::uint8_t>(key));
      t.run();
      ASSERT_EQ(t->document.history().undoCount(), steps.size() == 1 ? 0u : 1u);

      PaintFixture fresh;
      fresh->document.block = t->document.block;
      fresh->mapFlags = t->mapFlags;
      fresh->views.drawFullMap();
      fresh->views.drawCursor(t->cursor);
      int differ = 0;
      for (int y = 0; y < SmallCellSize * MapRows; ++y)
        for (int x = 0; x < SmallCellSize * MapColumns; ++x)
          differ += t.pixel(x, y) != fresh.pixel(x, y);
      EXPECT_EQ(differ, 0);
    }
}

TEST(Paint, APasteDuplicatesNoStronghold) {
  PaintFixture t;
  const int strongholdsBefore = [&] {
    int n = 0;
    for (int y = 1; y <= MapRows; ++y)
      for (int x = 1; x <= MapColumns; ++x) n += isStrongholdIcon((t.cell(x, y) & 15) + 1);
    return n;
  }();
  // From a selection holding both strongholds, onto them and beside them.
  t.add({pressAt({9, 91}, 0, Button::Middle), releaseAt({13, 93}, Button::Middle)});
  t.keys.add(EditScreen::CopyKey);
  t.add({pressAt({8, 91}), releaseAt({8, 91})});
  t.keys.add(EditScreen::PasteKey);
  t.add({pressAt({11, 90}), releaseAt({11, 90})});
  t.keys.add(EditScreen::PasteKey);
  t.run();
  int strongholds = 0;
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) strongholds += isStrongholdIcon((t.cell(x, y) & 15) + 1);
  EXPECT_EQ(strongholds, strongholdsBefore);
  for (int c : {Free, FixedCharacters[0]}) {
    const int x = t->document.characters.posX(c) + 1, y = t->document.characters.posY(c) + 1;
    EXPECT_TRUE(isStrongholdIcon((t.cell(x, y) & 15) + 1)) << "character " << c;
  }
}

// The info frames and the numbers between them.
bool sameReadout(const PaintFixture& a, const PaintFixture& b) {
  for (int y = 255; y <= 320; ++y)
    for (int x = 327; x <= 638; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

TEST(Paint, HoveringReadsOutTheCellUnderThePointerUntilTheNextKey) {
  const CellPosition fortress{10, 92};
  PaintFixture hover, cursor, plain;
  hover.add({moveTo(fortress)});
  hover.run();
  cursor.edit(moveFromStart(fortress.x, fortress.y));
  EXPECT_TRUE(sameReadout(hover, cursor));
  EXPECT_EQ(hover->cursor.x, testing::StartX) << "hovering never moves the cursor";
  EXPECT_EQ(hover->document.history().undoCount(), 0u);

  hover.edit("Q");  // a key that does nothing brings the cursor's readout back
  plain.edit("Q");
  EXPECT_TRUE(sameReadout(hover, plain));
}

TEST(Paint, APointerEventThatDrawsNothingLeavesTheScreenAsAKeyThatDoesNothing) {
  const std::string selectAndDrop = "V" + std::string(testing::Right) + "V\x1b";
  const struct {
    const char* what;
    std::string keys;
  } cases[] = {
      {"right after the readout", ""},
      // Esc takes the selection's outline away and the cursor with it.
      {"after Esc took the selection away", selectAndDrop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaintFixture released, keyed;
    released.keys.add(c.keys);
    // A release with no press before it, so there is no stroke or drag for it to end.
    released.add({releaseAt({30, 30})});
    released.run();
    keyed.edit(c.keys + "Q");
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        ASSERT_EQ(released.pixel(x, y), keyed.pixel(x, y)) << "at " << x << "," << y;
  }
}

TEST(Paint, TheLegendPicksAndDropsTheBrush) {
  PaintFixture t, untouched;
  t.add(pickTerrain(FortressCode));
  t.run();
  EXPECT_TRUE(testing::showsReason(t, "NO BRUSH MAY PAINT A STRONGHOLD", ""));
  EXPECT_FALSE(t->tools.brush.picked());

  PaintFixture u;
  u.add(pickTerrain(Hills));
  u.run();
  EXPECT_EQ(u->tools.brush, Brush::terrain(Hills));
  EXPECT_EQ(u.pixel(332, 15 * Hills + 8), LightGreen) << "the picked line is framed";
  u.add(pickTerrain(Hills));
  u.run();
  EXPECT_FALSE(u->tools.brush.picked()) << "a second click drops it";
  untouched.run();
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      ASSERT_EQ(u.pixel(x, y), untouched.pixel(x, y)) << "the frame is gone at " << x << "," << y;

  // The eyedropper takes the cursor's terrain; Backspace drops it.
  PaintFixture e;
  e.edit(moveFromStart(20, 50) + "B");
  EXPECT_EQ(e->tools.brush, Brush::terrain(Forest));
  e.edit("\b");
  EXPECT_FALSE(e->tools.brush.picked());
}

TEST(Paint, EscTakesTheSelectionAwayBeforeItLeaves) {
  PaintFixture t;
  t.edit("V" + std::string(testing::Right) + "V\x1b");
  EXPECT_FALSE(t->tools.selection);
  EXPECT_FALSE(t.keys.inputWaiting());
  bool left = false;
  t.keys.add("\x1b");
  try {
    runBlocking(t->graphics, t->editScreen());
    left = true;
  } catch (const ProgramEnd&) {
  }
  EXPECT_TRUE(left) << "the second ESC leaves the edit screen";
}

}  // namespace
}  // namespace mapedit
