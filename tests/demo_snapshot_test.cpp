// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/game_block.h"
#include "gamedata/tables.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

// Runs the demo snapshot tool and checks the .sna file it writes: the machine state in the header,
// the map and the characters. For each fixture test SetUp() makes a new file, reads it into memory
// and copies the game block out, and the tests then read that block through map and table. A last
// test, without the fixture, covers the exit codes for a missing argument and a bad path.
constexpr std::size_t SnapshotSize = 49179;
// The header takes 27 bytes and memory follows from 0x4000, so the block at 0x9BFD starts at 27 +
// 0x9BFD - 0x4000 = 23576. With 49152 bytes of memory the file has 27 + 49152 = 49179.
constexpr std::size_t BlockStart = 23576;
const std::string Tool = MAPEDIT_BINARY_DIR "/bin/mapedit-demo-snapshot";

// A shell splits the arguments, so callers put quotes around a path. The result is the exit code,
// or -1 when the command did not exit normally.
int runTool(const std::string& arguments) {
  const int status = std::system(("'" + Tool + "' " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DemoSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runTool("'" + folder + "/demo.sna'"), 0);
    file = readFile(folder + "/demo.sna");
    // Fatal, so that the copy below cannot read past the end of a short file.
    ASSERT_EQ(file.size(), SnapshotSize);
    std::copy_n(file.begin() + BlockStart, GameBlockSize, block.bytes.begin());
  }
  void TearDown() override { fs::remove_all(folder); }
  unsigned word(std::size_t offset) const { return file[offset] | file[offset + 1] << 8; }
  unsigned memoryWord(unsigned address) const { return word(address - 0x4000 + 27); }
  std::uint8_t terrain(int x, int y) { return map.cell(x, y) & TerrainMask; }
  // The table counts positions from 0, the map cells from 1.
  std::pair<int, int> placeOf(int c) { return {table.posX(c) + 1, table.posY(c) + 1}; }

  const std::string folder = testing::makeTempFolder();
  std::vector<std::uint8_t> file;
  GameBlock block;
  // map and table are made before SetUp() fills block, so they must read it in place and be
  // declared after it.
  MapGrid map{block};
  CharacterTable table{block};
};

TEST_F(DemoSnapshotTest, IsTheSameOnEveryRunAndAPlausibleMachine) {
  ASSERT_EQ(runTool("'" + folder + "/again.sna'"), 0);
  EXPECT_EQ(readFile(folder + "/again.sna"), file);
  const unsigned sp = word(23);
  EXPECT_GE(sp, 0x4002u);
  EXPECT_LE(sp, 0xFFFEu);
  EXPECT_EQ(file[25], 1) << "interrupt mode";
  EXPECT_LE(file[26], 7) << "border colour";
  // A 48K .sna file has no header field for the program counter; it lies on top of the stack.
  const unsigned pc = memoryWord(sp);
  EXPECT_GE(pc, 0x4000u);
  EXPECT_LT(pc, 0x9BFDu) << "code below the game block";
  EXPECT_NE(file[pc - 0x4000 + 27], 0) << "something to run there";
}

TEST_F(DemoSnapshotTest, MapShowsEveryTerrainAndBothMarks) {
  std::set<int> codes;
  int tunnels = 0, mist = 0;
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      codes.insert(terrain(x, y));
      tunnels += (map.cell(x, y) & TunnelMark) != 0;
      mist += (map.cell(x, y) & MistMark) != 0;
      EXPECT_EQ(map.cell(x, y) & 0x30, 0) << x << "," << y;
    }
  EXPECT_EQ(codes.size(), 16u);
  EXPECT_GT(tunnels, 10);
  EXPECT_GT(mist, 10);
  EXPECT_EQ(terrain(1, 1), 15) << "frozen wastes in the north";
  EXPECT_EQ(map.cell(FixedPlace.x, FixedPlace.y), 0) << "the fixed place is plain Plains";
  EXPECT_EQ(map.cell(5, 95), 0) << "the edit screen's start cell";
}

TEST_F(DemoSnapshotTest, StrongholdsCarryTheirCharacters) {
  std::map<std::pair<int, int>, std::vector<int>> recorded;
  for (int c = 1; c <= CharacterCount; ++c) {
    recorded[placeOf(c)].push_back(c);
    EXPECT_TRUE(onMap(placeOf(c).first, placeOf(c).second)) << c;
    EXPECT_EQ(table.pos2X(c), table.posX(c)) << c;
    EXPECT_EQ(table.pos2Y(c), table.posY(c)) << c;
    EXPECT_GE(table.owner(c), 1) << c;
    EXPECT_LE(table.owner(c), CharacterCount) << c;
  }
  int strongholds = 0, occupied = 0, freeOnStrongholds = 0;
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      // An icon number is the terrain code plus one.
      if (!isStrongholdIcon(terrain(x, y) + 1)) continue;
      ++strongholds;
      // This adds an empty list for a stronghold without a character, which is why the search for
      // shared cells below asks for more than one entry.
      const auto& here = recorded[{x, y}];
      occupied += !here.empty();
      for (int c : here) freeOnStrongholds += !isFixedCharacter(c);
    }
  EXPECT_GE(strongholds, 36);
  EXPECT_GE(occupied, strongholds - 1);
  EXPECT_GE(freeOnStrongholds, 30);
  for (int c : FixedCharacters) {
    const auto [x, y] = placeOf(c);
    EXPECT_TRUE(isStrongholdIcon(terrain(x, y) + 1)) << c;
  }
  std::vector<std::vector<int>> shared;
  for (const auto& [cell, characters] : recorded)
    if (characters.size() > 1) shared.push_back(characters);
  EXPECT_EQ(shared, (std::vector<std::vector<int>>{{22, 23}}));
  EXPECT_EQ(recorded.count({FixedPlace.x, FixedPlace.y}), 0u);

  // A free character's Fortress two presses right of the start cell.
  EXPECT_EQ(terrain(7, 95), FortressCode);
  const auto& nearStart = recorded[std::pair{7, 95}];
  ASSERT_EQ(nearStart.size(), 1u);
  EXPECT_FALSE(isFixedCharacter(nearStart[0]));
  // pos2X(1) was found equal to posX(1) above, so this ties the owner of character 128 to the
  // column of character 1.
  EXPECT_EQ(table.owner(128), table.pos2X(1));
}

TEST(DemoSnapshotTool, ReportsItsMistakes) {
  EXPECT_EQ(runTool(""), 64);
  EXPECT_EQ(runTool("'/nonexistent folder/d1.sna'"), 1);
}

}  // namespace
}  // namespace mapedit
