// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include "editor/tools/flood.h"
#include "editor/tools/rectangle.h"
#include "editor/tools/replace.h"
#include "editor/tools/selection.h"
#include "editor/tools/stroke.h"

namespace mapedit {
namespace {

constexpr std::uint8_t Forest = 2;
constexpr std::uint8_t Hills = 3;

// A loaded map of Plains on which nobody is recorded, with one Forest column at x = 40.
struct PlainDocument {
  Document doc;
  PlainDocument() {
    doc.reset();
    for (std::size_t k = MapBlockOffset; k < GameBlockSize; ++k) doc.block.bytes[k] = 0;
    for (int c = 1; c <= CharacterCount; ++c) doc.characters.posX(c) = 199;
    for (int y = 1; y <= MapRows; ++y) doc.grid.cell(40, y) = Forest;
    doc.setLoaded(true);
  }
  int count(std::uint8_t terrain) const {
    int n = 0;
    for (std::size_t k = MapBlockOffset; k < GameBlockSize; ++k) n += doc.block.bytes[k] == terrain;
    return n;
  }
};

// Each tool through a press, a move and a release: what each call changed, and what the block
// holds at the end.
TEST(Tool, EachCallReturnsWhatItChanged) {
  const Brush hills = Brush::terrain(Hills);
  const struct {
    const char* what;
    std::unique_ptr<Tool> tool;
    int pressed, moved, released, hillsAtEnd;
  } cases[] = {
      // (10, 10) pressed, (13, 10) passed by the move, the release off the map adds nothing.
      {"stroke", std::make_unique<StrokeTool>(hills, false), 1, 3, 0, 4},
      // Nothing until the release: 4 x 1 cells, the corner the move left clamped to the map.
      {"rectangle", std::make_unique<RectangleTool>(hills, false), 0, 0, 4, 4},
      {"selection", std::make_unique<SelectionTool>(), 0, 0, 0, 0},
      // The Plains west of the Forest column, the fixed place refused among them.
      {"flood", std::make_unique<FloodTool>(hills, false), 39 * MapRows - 1, 0, 0,
       39 * MapRows - 1},
      // Every Plains cell but the fixed place.
      {"replace", std::make_unique<ReplaceTool>(hills, false), 63 * MapRows - 1, 0, 0,
       63 * MapRows - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlainDocument d;
    EXPECT_EQ(c.tool->press(d.doc, {10, 10}).cells.count(), c.pressed);
    EXPECT_EQ(c.tool->move(d.doc, {13, 10}).cells.count(), c.moved);
    EXPECT_EQ(c.tool->release(d.doc, {13, 10}).cells.count(), c.released);
    EXPECT_EQ(d.count(Hills), c.hillsAtEnd);
    EXPECT_EQ(d.count(Forest), MapRows) << "the Forest column is no Plains";
  }
}

TEST(Tool, AStrokeThatLeavesTheMapPaintsWhereItComesBack) {
  PlainDocument d;
  StrokeTool stroke(Brush::terrain(Hills), false);
  stroke.press(d.doc, {2, 5});
  EXPECT_EQ(stroke.move(d.doc, {-3, 5}).cells.count(), 1) << "(1, 5), then off the map";
  EXPECT_EQ(stroke.release(d.doc, {3, 5}).cells.count(), 1)
      << "back over (1, 5) and (2, 5), Hills already, to (3, 5)";
  EXPECT_EQ(d.count(Hills), 3);
}

}  // namespace
}  // namespace mapedit
