// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <vector>

#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using Button = InputEvent::Button;
using Kind = InputEvent::Kind;
using testing::moveTo;
using testing::pressAt;
using testing::releaseAt;

// Feeds pointer events and key bytes to the edit screen, then checks the map bytes, the tool
// status and the reason shown for a refused edit. The helpers build event lists, add() queues them
// and edit() runs the screen on them, so a mode has to be chosen before the edit() that plays its
// gesture. Tests with several edit() calls rely on the map, the copied cells and the brush lasting
// from one run to the next.
constexpr std::uint8_t Forest = 2;
constexpr std::uint8_t Hills = 3;

std::vector<InputEvent> drag(CellPosition from, CellPosition to, std::uint8_t modifiers = 0,
                             Button b = Button::Left) {
  // A single move jumps to the last cell, so the tool has to fill in the cells between: a drag
  // from (2, 2) to (5, 2) names only its two ends.
  return {pressAt(from, modifiers, b), moveTo(to), releaseAt(to, b)};
}
std::vector<InputEvent> click(CellPosition at, std::uint8_t modifiers = 0,
                              Button b = Button::Left) {
  return {pressAt(at, modifiers, b), releaseAt(at, b)};
}
// A click on the legend line of a terrain, or on the help line of "W" (the tunnel mark).
std::vector<InputEvent> pickTerrain(std::uint8_t code) {
  // Legend lines are 15 pixels apart: Hills, code 3, is clicked at y = 60.
  const int y = 15 * code + 15;
  return {InputEvent::press(Button::Left, 400, y), InputEvent::release(Button::Left, 400, y)};
}
const std::vector<InputEvent> PickTunnelMark = {InputEvent::press(Button::Left, 500, 32),
                                                InputEvent::release(Button::Left, 500, 32)};

// Plains with a band of Forest holding tunnels, and a Hills cell to pick from.
struct ModeFixture : testing::EditFixture {
  ModeFixture() {
    for (int x = 1; x <= MapColumns; ++x) cell(x, 50) = 0x80 | Forest;
    cell(30, 30) = Hills;
    // Starts with an empty history, so canUndo later tells of the test's own edits.
    editor->document.history().clear();
  }
  void add(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) keys.add(e);
  }
  const auto& bytes() const { return editor->document.block.bytes; }
};

struct ModeCase {
  const char* name;
  ToolMode mode;
  std::vector<InputEvent> setUp;
  // The same edit by a plain gesture in the mode, and by its shortcut in the first mode.
  std::vector<InputEvent> plain;
  std::vector<InputEvent> shortcut;
};

TEST(ToolModes, APlainGestureInAModeDoesWhatItsShortcutDoes) {
  // The row of Forest at y = 50 spans the map, so the fill from (3, 40) stays above it, while the
  // rectangle, rows 40 to 52, crosses it.
  const std::vector<ModeCase> cases = {
      {"rectangle", ToolMode::Rectangle, pickTerrain(Hills), drag({3, 40}, {9, 52}),
       drag({3, 40}, {9, 52}, InputEvent::Shift)},
      {"fill", ToolMode::Fill, pickTerrain(Hills), click({3, 40}),
       click({3, 40}, InputEvent::Ctrl)},
      {"replace all", ToolMode::ReplaceAll, pickTerrain(Hills), click({3, 50}),
       click({3, 50}, InputEvent::Ctrl | InputEvent::Shift)},
      {"clear marks", ToolMode::ClearMarks, PickTunnelMark, drag({3, 50}, {20, 50}),
       drag({3, 50}, {20, 50}, InputEvent::Alt)},
      {"take and drop",
       ToolMode::TakeDrop,
       {},
       [] {
         // The first click takes (3, 50) and the second drops it on (8, 60).
         auto e = click({3, 50});
         for (const auto& d : click({8, 60})) e.push_back(d);
         return e;
       }(),
       [] {
         auto e = click({3, 50}, 0, Button::Right);
         for (const auto& d : click({8, 60}, 0, Button::Right)) e.push_back(d);
         return e;
       }()},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModeFixture inMode;
    // Chosen before the set-up clicks, so picking a brush from the legend must also leave the mode
    // as it is.
    inMode->chooseTool(c.mode);
    inMode.add(c.setUp);
    inMode.add(c.plain);
    inMode.edit("");
    ModeFixture byShortcut;
    byShortcut.add(c.setUp);
    byShortcut.add(c.shortcut);
    byShortcut.edit("");
    EXPECT_EQ(inMode.bytes(), byShortcut.bytes());
    // Without this, two gestures that both did nothing would compare equal. The temporary fixture
    // lives until the comparison is done, so the reference from bytes() holds.
    EXPECT_NE(inMode.bytes(), ModeFixture().bytes()) << "the gesture edited nothing";
  }
}

TEST(ToolModes, CopyPasteAndPickBrushNeedNoKeys) {
  ModeFixture t;
  t->chooseTool(ToolMode::Copy);
  t.add(drag({1, 49}, {4, 51}));
  t.edit("");
  t->chooseTool(ToolMode::Paste);
  t.add(click({40, 10}));
  t.edit("");
  // The copy is 4 x 3 cells from (1, 49), so (2, 50) lands on (41, 11); column 45 is past the last
  // pasted column, 43.
  EXPECT_EQ(t.cell(41, 11), 0x80 | Forest) << "the copied band lands with its top-left there";
  EXPECT_EQ(t.cell(45, 11), 0);
  EXPECT_TRUE(t->toolStatus().canUndo);

  t->chooseTool(ToolMode::PickBrush);
  t.add(click({30, 30}));
  t.edit("");
  EXPECT_EQ(t->toolStatus().brush, Brush::terrain(Hills));
  t->chooseTool(ToolMode::Stroke);
  t.add(drag({2, 2}, {5, 2}));
  t.edit("");
  EXPECT_EQ(t.cell(5, 2), Hills);
  EXPECT_EQ(t->toolStatus().pointerCell, (CellPosition{5, 2}));
}

// A City at (13, 41) in the way of each tool, (12, 40) as the readout numbers it.
TEST(ToolModes, ARefusalSaysWhyAndWhere) {
  struct ReasonCase {
    const char* name;
    std::vector<InputEvent> gesture;
    const char* why;
    const char* where;
  };
  // The rectangle meets both strongholds and names the City in row 41, not the Fortress further
  // left in row 42, which is only counted.
  const std::vector<ReasonCase> cases = {
      {"stroke", drag({11, 41}, {15, 41}), "A CITY MAY NOT BE PAINTED OVER", "AT (12,40)"},
      {"rectangle", drag({10, 38}, {14, 44}, InputEvent::Shift), "A CITY MAY NOT BE PAINTED OVER",
       "AT (12,40) AND 1 MORE"},
      // The flood's region holds no stronghold, but the fixed place.
      {"fill", click({3, 60}, InputEvent::Ctrl), "THE FIXED PLACE KEEPS ITS TERRAIN", "AT (5,91)"},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModeFixture t;
    t.cell(13, 41) = CityCode;
    t.cell(12, 42) = FortressCode;
    t.add(pickTerrain(Hills));
    t.add(c.gesture);
    t.edit("");
    EXPECT_TRUE(testing::showsReason(t, c.why, c.where));
  }
}

TEST(ToolModes, VShowsItsRectangleFromTheFirstCornerAndCtrlCSaysWhatItCopied) {
  const CellPosition start{testing::StartX, testing::StartY};
  const std::string moves =
      "V" + testing::repeat(testing::Right, 3) + testing::repeat(testing::Up, 2);
  ModeFixture t;
  t.edit(moves);
  // No second "V" yet: the selection already follows the cursor, 4 x 3 cells with both ends
  // counted.
  EXPECT_EQ(t->tools.selection, CellArea::between(start, {start.x + 3, start.y - 2}));
  ModeFixture copied;
  copied.edit(moves + "V\x03");
  EXPECT_TRUE(testing::showsReason(copied, "COPIED 4 X 3 CELLS - CTRL+V PASTES", ""));
}

TEST(ToolModes, ARefusedPasteLeavesTheCursorAndReadoutRight) {
  const auto pasted = [](std::string_view more) {
    // Kept on the heap because the editor is built on the fixture's own keys, so the fixture must
    // not change address.
    auto t = std::make_unique<ModeFixture>();
    t->cell(13, 41) = CityCode;
    t->add(drag({1, 49}, {3, 51}, 0, Button::Middle));
    // The copied 3 x 3 cells pasted at (12, 40) reach (14, 42) and so cover the City at (13, 41).
    t->edit(std::string("\x03") + "~" + testing::moveFromStart(12, 40) + "\x16" +
            std::string(more));
    return t;
  };
  const auto waiting = pasted("");
  EXPECT_TRUE(testing::showsReason(*waiting, "A CITY MAY NOT BE PAINTED OVER", "AT (12,40)"));
  const auto dismissed = pasted("~");
  // One more key separates the two runs; above y = 330 their screens must match pixel for pixel.
  for (int y = 0; y < 330; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      ASSERT_EQ(waiting->pixel(x, y), dismissed->pixel(x, y)) << "at " << x << "," << y;
}

}  // namespace
}  // namespace mapedit
