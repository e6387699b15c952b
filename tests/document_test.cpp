// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "editor/document.h"
#include "editor/tools/cell_area.h"
#include "editor/tools/clipboard.h"

namespace mapedit {
namespace {

// Checks the editing calls of Document through the Change each one returns: the cells it touched,
// whether it was allowed and whether something off the map changed too. PlainDocument supplies an
// empty loaded map and keeps what the listener hears, so returned and told changes can be
// compared. Tests that undo an edit call endStep() first to close its step.
constexpr CellPosition Cell = {10, 20};
constexpr CellPosition Other = {30, 40};
constexpr std::uint8_t Forest = 2;
constexpr std::uint8_t Hills = 3;

// A loaded map of Plains on which nobody is recorded, every change it tells kept.
struct PlainDocument {
  Document doc;
  std::vector<Change> told;
  PlainDocument() {
    doc.reset();
    for (std::size_t k = MapBlockOffset; k < GameBlockSize; ++k) doc.block.bytes[k] = 0;
    // Recorded positions count from 0, so 199 means column 200, beyond the right edge. That alone
    // keeps a character off every cell.
    for (int c = 1; c <= CharacterCount; ++c) doc.characters.posX(c) = 199;
    doc.setLoaded(true);
    // Comes after the map is filled, or the filling itself would count as unsaved.
    doc.markSaved();
    // The listener holds this, so a PlainDocument must stay where it was built; a copy would still
    // report into the first one's list. It is set last so that the setup is not recorded.
    doc.setListener([this](const Change& change) { told.push_back(change); });
  }
};

std::vector<CellPosition> cellsOf(const Change& change) {
  std::vector<CellPosition> cells;
  // Rows are the outer loop, so expected lists must be ordered by y and then by x.
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x)
      if (change.cells.has({x, y})) cells.push_back({x, y});
  return cells;
}

TEST(Document, AnEditReturnsTheCellsItChangedAndTellsTheListenerOnce) {
  PlainDocument d;
  const Change terrain = d.doc.setTerrain(Cell, Forest);
  EXPECT_TRUE(terrain.allowed);
  EXPECT_EQ(cellsOf(terrain), std::vector<CellPosition>{Cell});
  EXPECT_FALSE(terrain.offMap);

  // Painting what is there already changes nothing and tells nobody.
  const Change same = d.doc.paint(Cell, Brush::terrain(Forest), false);
  // Allowed but empty tells an edit without effect from a refused one.
  EXPECT_TRUE(same.allowed);
  EXPECT_TRUE(same.empty());

  // A flood of the Plains around the forest cell: every cell but that one and the fixed place,
  // which the rules refuse while they allow the rest.
  const Change flood = d.doc.flood(Other, Brush::terrain(Hills), false);
  // False here does not mean that nothing happened: one refused cell is enough, even when the
  // others were changed.
  EXPECT_FALSE(flood.allowed);
  EXPECT_EQ(flood.cells.count(), MapColumns * MapRows - 2);
  EXPECT_FALSE(flood.cells.has(Cell));

  // A stronghold may not be painted over: refused, nothing changed, nobody told.
  d.doc.grid.cell(Other.x, Other.y) = FortressCode;
  const Change refused = d.doc.setTerrain(Other, Forest);
  EXPECT_FALSE(refused.allowed);
  EXPECT_TRUE(refused.empty());

  // Only the first edit and the flood were told. The direct write to the grid goes past the
  // listener.
  ASSERT_EQ(d.told.size(), 2u);
  EXPECT_EQ(cellsOf(d.told[0]), std::vector<CellPosition>{Cell});
  EXPECT_EQ(d.told[1].cells.count(), flood.cells.count());
}

TEST(Document, APasteChangesOnlyTheCellsThatDiffer) {
  PlainDocument d;
  d.doc.setTerrain({1, 1}, Forest);
  Clipboard clipboard;
  // Copies the forest cell (1, 1) and the Plains cell (2, 1), which land on (1, 5) and (2, 5).
  clipboard.copy(d.doc.rules(), CellArea{1, 1, 2, 1});
  const Change paste = d.doc.paste(clipboard, {1, 5});
  EXPECT_EQ(cellsOf(paste), (std::vector<CellPosition>{{1, 5}})) << "(2, 5) was Plains already";
}

TEST(Document, UnsavedIsTheBlockAgainstTheSavedMarkWhileLoaded) {
  PlainDocument d;
  EXPECT_FALSE(d.doc.unsaved());
  d.doc.setTerrain(Cell, Forest);
  d.doc.endStep();
  EXPECT_TRUE(d.doc.unsaved());
  const Change undo = d.doc.undo();
  EXPECT_EQ(cellsOf(undo), std::vector<CellPosition>{Cell});
  EXPECT_FALSE(d.doc.unsaved()) << "undone back to what the file holds";
  EXPECT_EQ(cellsOf(d.doc.redo()), std::vector<CellPosition>{Cell});
  // Moves the mark to the state after the redo, so the forest now counts as saved.
  d.doc.markSaved();
  EXPECT_FALSE(d.doc.unsaved());
  d.doc.setTerrain(Other, Forest);
  d.doc.setLoaded(false);
  EXPECT_FALSE(d.doc.unsaved()) << "nothing loaded, nothing to lose";
}

TEST(Document, TakeAndDropMoveTheCellAndItsCharacter) {
  PlainDocument d;
  EXPECT_FALSE(d.doc.drop(Other).allowed) << "nothing held";
  d.doc.grid.cell(Cell.x, Cell.y) = FortressCode;
  d.doc.characters.posX(40) = static_cast<std::uint8_t>(Cell.x - 1);
  d.doc.characters.posY(40) = static_cast<std::uint8_t>(Cell.y - 1);
  ASSERT_TRUE(d.doc.take(Cell));
  // The character's position is held as recorded, counted from 0: cell (10, 20) gives 9 and 19.
  EXPECT_EQ(d.doc.hold(), (HeldCell{true, FortressCode, 40, Cell.x - 1, Cell.y - 1}));

  const Change drop = d.doc.drop(Other);
  EXPECT_TRUE(drop.allowed);
  // One change covers both ends of the move, the cell left and the cell filled.
  EXPECT_EQ(cellsOf(drop), (std::vector<CellPosition>{Cell, Other}));
  EXPECT_TRUE(drop.offMap) << "the character moved";
  EXPECT_FALSE(d.doc.hold().holding);
  EXPECT_EQ(d.doc.cell(Other), FortressCode);
  // Only the first position was set up above, but the drop must bring the second one along too:
  // column 30 is recorded as 29.
  EXPECT_EQ(d.doc.characters.pos2X(40), Other.x - 1);
}

TEST(Document, AnUndoThatWouldChangeTheHeldCellIsRefused) {
  PlainDocument d;
  d.doc.setTerrain(Cell, Forest);
  d.doc.endStep();
  ASSERT_TRUE(d.doc.take(Cell));
  const Change refused = d.doc.undo();
  EXPECT_FALSE(refused.allowed);
  EXPECT_EQ(d.doc.cell(Cell), Forest);
  // The refused step stays on the history, so it can still be undone later.
  EXPECT_EQ(d.doc.history().undoCount(), 1u);
  EXPECT_EQ(d.told.size(), 1u) << "only the edit itself";
}

}  // namespace
}  // namespace mapedit
