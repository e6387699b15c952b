// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "editor/undo_log.h"
#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;
using testing::moveFromStart;
using testing::repeat;

const std::string Undo = "\x1a";
const std::string Redo = "\x19";
constexpr int Free = 39;
constexpr int FortressX = 10, FortressY = 90;

// Plains with one Fortress, at (10, 90), recorded for one character.
struct UndoFixture : EditFixture {
  UndoFixture() {
    cell(FortressX, FortressY) = 0x08;
    place(Free, FortressX, FortressY);
    // As a load would leave it.
    editor->document.history().clear();
  }
  // Each run of the edit screen ends after its keys, as though ESC were pressed.
  void editAll(const std::vector<std::string>& runs) {
    for (const std::string& run : runs) edit(run);
  }
};

std::string to(int x1, int y1, int x2, int y2) {
  return repeat(x2 > x1 ? testing::Right : testing::Left, std::abs(x2 - x1)) +
         repeat(y2 > y1 ? testing::Down : testing::Up, std::abs(y2 - y1));
}

// The Fortress taken and dropped on (12, 88), the cursor left there.
const std::string Move = moveFromStart(FortressX, FortressY) + "G" + to(10, 90, 12, 88) + "D";

// Each case: runs of the edit screen with undo and redo, and runs that come to the same
// without the steps taken back. Block and screen must end the same.
TEST(Undo, EndsAsThoughTheStepWereNeverTaken) {
  struct Case {
    const char* what;
    std::vector<std::string> withUndo;
    std::vector<std::string> without;
  };
  const Case cases[] = {
      {"a terrain key", {"F" + Undo}, {""}},
      {"W: the tunnel display it turned on stays", {"W" + Undo}, {"T"}},
      {"O: the mist display it turned on stays", {"O" + Undo}, {"N"}},
      {"nothing to undo or redo", {Undo + Redo}, {""}},
      {"undo, redo", {"F" + Undo + Redo}, {"F"}},
      {"two steps back, one forward", {"FU" + Undo + Undo + Redo}, {"F"}},
      {"a new change drops the redo steps", {"F" + Undo + "U" + Redo}, {"U"}},
      {"a drop: both cells and the four positions", {Move + Undo}, {moveFromStart(12, 88)}},
      {"a drop undone and redone", {Move + Undo + Redo}, {Move}},
      {"a refused edit is no step",
       {"U" + moveFromStart(FortressX, FortressY) + "F" + Undo},
       {moveFromStart(FortressX, FortressY) + "F~"}},
      {"a take is no step; the cell stays held",
       {"U" + moveFromStart(FortressX, FortressY) + "G" + Undo},
       {moveFromStart(FortressX, FortressY) + "G"}},
      {"a display flag is no step", {"UT" + Undo}, {"T"}},
      {"the history survives leaving the edit screen", {"U", Undo}, {"", ""}},
      {"and the zoom view", {"U" + std::string("Z\x1b") + Undo}, {"Z\x1b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UndoFixture a, b;
    a.editAll(c.withUndo);
    b.editAll(c.without);
    EXPECT_EQ(a->document.block.bytes, b->document.block.bytes);
    EXPECT_EQ(a.document.hold().holding, b.document.hold().holding);
    // A take's line erases the frame's right edge, which the run without it keeps.
    constexpr int FrameEdge = 638;
    int differ = 0;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < FrameEdge; ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels differ";
  }
}

TEST(Undo, AStepThatWouldChangeTheHeldCellIsRefused) {
  UndoFixture t;
  // Dropped on (12, 88), then taken there again: undoing the drop would leave the held
  // Fortress where it was, and a second drop would copy it.
  t.edit(Move + "G");
  const GameBlock held = t->document.block;
  t.edit(Undo);
  EXPECT_TRUE(testing::showsImpossible(t));
  EXPECT_EQ(t->document.block.bytes, held.bytes);
  EXPECT_TRUE(t.document.hold().holding);
  // Dropped somewhere else first, the drop and then the first drop can be undone.
  t.edit("~" + to(12, 88, 14, 88) + "D" + Undo + Undo);
  EXPECT_EQ(t.cell(FortressX, FortressY), 0x08);
  EXPECT_EQ(t.cell(12, 88), 0);
  EXPECT_EQ(t.cell(14, 88), 0);
  EXPECT_EQ(t->document.characters.posX(Free), FortressX - 1);
}

TEST(Undo, KeepsAtLeastAThousandSteps) {
  UndoFixture t;
  t.edit(repeat("FC", 600) + repeat(Undo, 1200));
  EXPECT_EQ(t.cell(5, 95), 0);
  EXPECT_EQ(t->document.history().undoCount(), 0u);
  t.edit(repeat(Redo, 1199));
  EXPECT_EQ(t.cell(5, 95), 2) << "the 1199th step set Forest";
}

// Whole runs of mapedit-headless on the demo snapshot, whose Fortress lies two cells right of
// the start cell with open land two cells above it.
TEST(Undo, SavesWhatTheRunWithoutTheStepSaves) {
  struct Case {
    const char* what;
    std::string withUndo;
    std::string without;
  };
  const std::string right2 = repeat(testing::Right, 2), up2 = repeat(testing::Up, 2);
  const Case cases[] = {
      {"a drop undone, then a terrain key", "LE" + right2 + "G" + up2 + "D" + Undo + "U\x1bSQ",
       "LE" + right2 + up2 + "U\x1bSQ"},
      {"undone and redone across the main menu",
       "LEF\x1b"
       "E" +
           Undo +
           "\x1b"
           "E" +
           Redo + "\x1bSQ",
       "LEF\x1bSQ"},
      {"a reload is a step of its own", "LEU\x1bLE" + Undo + "\x1bSQ", "LEU\x1bSQ"},
      {"undo goes on past a reload", "LEUF\x1bLE" + Undo + Undo + "\x1bSQ", "LEU\x1bSQ"},
      {"a reload undone and redone", "LEU\x1bLE" + Undo + Redo + "\x1bSQ", "LEU\x1bLE\x1bSQ"},
      {"the main menu and the zoom view pass the keys over",
       "LEF\x1b" + Undo + "Z" + Undo + "\x1bSQ", "LEF\x1bZ\x1bSQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> saved[2];
    for (int i = 0; i < 2; ++i) {
      const std::string folder = testing::makeTempFolder();
      ASSERT_EQ(testing::runProgram(folder, "bin/mapedit-demo-snapshot", {"d1.sna"}).exitCode, 0);
      const auto result = testing::runHeadless(folder, i == 0 ? c.withUndo : c.without);
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      saved[i] = testing::readFile(folder + "/d2.sna");
    }
    EXPECT_EQ(saved[0].size(), 49179u);
    EXPECT_TRUE(saved[0] == saved[1]);
  }
}

// Load steps hold whole blocks: past MaxLoads the oldest goes, with the steps beneath it.
TEST(UndoLog, TheOldestLoadGoesPastItsLimit) {
  GameBlock block;
  MapEdits edits(block);
  UndoLog log(edits);
  const std::size_t loads = UndoLog::MaxLoads + 1;
  for (std::size_t i = 0; i < loads; ++i) {
    edits.setTerrain({1, 1}, static_cast<std::uint8_t>(1 + i % 2));
    ASSERT_TRUE(log.record());
    log.recordLoad({});
  }
  EXPECT_EQ(log.undoCount(), 2 * loads - 2);
  EXPECT_NE(log.doneStep(0), nullptr) << "the step above the oldest load stays";
  std::size_t kept = 0;
  for (std::size_t i = 0; i < log.undoCount(); ++i) kept += log.doneLoad(i) != nullptr;
  EXPECT_EQ(kept, UndoLog::MaxLoads);
  ASSERT_NE(log.undoLoad(), nullptr);
  log.undo();
  EXPECT_EQ(log.undoLoad(), nullptr);
  EXPECT_NE(log.undoStep(), nullptr);
  EXPECT_NE(log.redoLoad(), nullptr);
}

TEST(UndoLog, AStepHoldsWhatWasWrittenAndTheOldestGoesPastTheLimit) {
  GameBlock block;
  MapEdits edits(block);
  UndoLog log(edits);
  EXPECT_FALSE(log.record());
  edits.setTerrain({1, 1}, 2);
  edits.setTerrain({64, 96}, 3);
  edits.setTerrain({2, 1}, 1);
  edits.setTerrain({2, 1}, 0);  // back as it was
  ASSERT_TRUE(log.record());
  ASSERT_NE(log.undoStep(), nullptr);
  EXPECT_EQ(log.undoStep()->size(), 2u);
  EXPECT_TRUE(stepTouches(*log.undoStep(), mapCellOffset(64, 96)));
  EXPECT_FALSE(stepTouches(*log.undoStep(), mapCellOffset(2, 1)));
  EXPECT_FALSE(log.record()) << "nothing written since";
  log.undo();
  EXPECT_EQ(block.bytes[mapCellOffset(64, 96)], 0);
  EXPECT_FALSE(log.record()) << "an undo is no new step";
  log.redo();
  EXPECT_EQ(block.bytes[mapCellOffset(64, 96)], 3);
  for (std::size_t i = 0; i < UndoLog::MaxSteps + 5; ++i) {
    edits.flipMark({5, 5}, MistMark);
    log.record();
  }
  EXPECT_EQ(log.undoCount(), UndoLog::MaxSteps);
  edits.flipMark({5, 5}, MistMark);
  log.clear();
  EXPECT_EQ(log.undoStep(), nullptr);
  EXPECT_FALSE(log.record()) << "clear forgets what was written too";
  EXPECT_EQ(block.bytes[mapCellOffset(1, 1)], 2) << "clear forgets the steps, not the changes";
}

}  // namespace
}  // namespace mapedit
