// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/game_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gamedata/tables.h"
#include "tests/support/shared_snapshots.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;

// Checks how a memory block is told apart as the game's, and how the map drawing program acts on
// the answer. Before each test a demo snapshot is made by running a program, and its block is cut
// out of the file. One test damages copies of that block and hands them to notTheGamesBlock, which
// gives nothing for the game's block and a reason for others. The other test works on whole files,
// running the built programs on them and judging exit codes, messages and the picture left behind.
constexpr std::size_t BlockFileOffset = 23576;
constexpr std::size_t SnaSize = 49179;

class GameCheck : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, while TearDown still removes the
  // folder. The size has to be checked before the copy, since copy_n would read past the end of a
  // short file.
  void SetUp() override {
    folder = testing::makeTempFolder();
    ASSERT_EQ(testing::runProgram(folder, "bin/mapedit-demo-snapshot", {"d1.sna"}).exitCode, 0);
    demoFile = testing::readFile(folder + "/d1.sna");
    ASSERT_EQ(demoFile.size(), SnaSize);
    std::copy_n(demoFile.begin() + BlockFileOffset, GameBlockSize, demo.bytes.begin());
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string folder;
  // The snapshot as it was made, kept whole so that a test can show at its end that no program run
  // wrote to it.
  std::vector<std::uint8_t> demoFile;
  GameBlock demo;
};

// Takes character, x and y counted from 1 and stores them counted from 0: character 20 at 5,95
// puts 4 and 94 at index 19 of the two tables. Places one past the map, such as x 65 (stored 64),
// go in unchecked, as the cases need them. The second recorded place and the map cells stay as
// they were.
void moveCharacter(GameBlock& block, int character, int x, int y) {
  block.bytes[PosXOffset + static_cast<std::size_t>(character - 1)] =
      static_cast<std::uint8_t>(x - 1);
  block.bytes[PosYOffset + static_cast<std::size_t>(character - 1)] =
      static_cast<std::uint8_t>(y - 1);
}

TEST_F(GameCheck, TellsTheGamesBlockFromOthers) {
  struct Case {
    const char* name;
    std::function<void(GameBlock&)> change;
    std::string why;  // empty: the game's
  };
  // Characters 1, 2, 118 and 128 stand for the fixed ones, who must each have a stronghold of
  // their own, and 20 and 60 for the free ones, who may stand on any cell used here. Where the
  // whole block is one value, the place named is that value plus 1: 0xFF gives 256,256.
  const Case cases[] = {
      {"the demo", [](GameBlock&) {}, ""},
      {"a free character on plains", [](GameBlock& b) { moveCharacter(b, 20, 5, 95); }, ""},
      {"the last cell", [](GameBlock& b) { moveCharacter(b, 60, 64, 96); }, ""},
      {"zeros", [](GameBlock& b) { b.bytes.fill(0); },
       "character 1's recorded place 1,1 is no stronghold"},
      {"all Fortress", [](GameBlock& b) { b.bytes.fill(FortressCode); },
       "character 2's recorded place 9,9 is character 1's too"},
      {"ones, as at start-up", [](GameBlock& b) { b.bytes.fill(1); },
       "character 1's recorded place 2,2 is no stronghold"},
      {"0xFF", [](GameBlock& b) { b.bytes.fill(0xFF); },
       "character 1's recorded place 256,256 is off the map"},
      {"random bytes",
       [](GameBlock& b) {
         // The standard fixes what mt19937 gives for a seed, so the block is the same on every run
         // and platform. Which character is off the map first is left out of the expected text.
         std::mt19937 random(29);
         for (auto& byte : b.bytes) byte = static_cast<std::uint8_t>(random());
       },
       "off the map"},
      {"a column one past the map", [](GameBlock& b) { moveCharacter(b, 128, 65, 20); },
       "character 128's recorded place 65,20 is off the map"},
      {"a row one past the map", [](GameBlock& b) { moveCharacter(b, 60, 1, 97); },
       "character 60's recorded place 1,97 is off the map"},
      {"a second copy off the map", [](GameBlock& b) { b.bytes[Pos2YOffset + 99] = 96; },
       "character 100's second recorded place"},
      {"a fixed character off his stronghold", [](GameBlock& b) { moveCharacter(b, 118, 5, 95); },
       "character 118's recorded place 5,95 is no stronghold"},
      {"a fixed character's City made Hills",
       [](GameBlock& b) { b.bytes[mapCellOffset(41, 22)] = 3; },
       "character 1's recorded place 41,22 is no stronghold"},
      {"two fixed characters on one City", [](GameBlock& b) { moveCharacter(b, 128, 41, 22); },
       "character 128's recorded place 41,22 is character 1's too"},
      {"marks on a fixed character's Fortress",
       [](GameBlock& b) { b.bytes[mapCellOffset(10, 93)] |= 0xF0; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes its own copy, so no damage carries over to the next.
    GameBlock block = demo;
    c.change(block);
    const auto why = notTheGamesBlock(block);
    // An empty text has to be handled apart: find would meet it at the start of any reason and the
    // case would pass.
    if (c.why.empty()) {
      EXPECT_FALSE(why) << *why;
    } else {
      // Leaves the test when there is no reason, because the next line reads through it.
      ASSERT_TRUE(why);
      EXPECT_NE(why->find(c.why), std::string::npos) << *why;
    }
  }
}

// mapedit-map --only-game, as the thumbnailer runs it, draws the game's snapshots only; without
// it, and in the editor, anything that is a snapshot still loads.
TEST_F(GameCheck, OnlyGameRefusesOtherSnapshots) {
  std::vector<std::uint8_t> zeros(SnaSize, 0);
  std::vector<std::uint8_t> noise(SnaSize);
  std::mt19937 random(7);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  testing::writeFile(folder + "/zeros.sna", zeros);
  testing::writeFile(folder + "/noise.sna", noise);
  testing::writeFile(folder + "/notes.sna", {'h', 'e', 'l', 'l', 'o', '\n'});
  // The editor loads a short file as it is, the rest of the memory zeros.
  std::vector<std::string> others = {"zeros.sna", "noise.sna", "notes.sna"};
  if (const auto shared = testing::sharedSnapshots())
    for (const auto& entry : fs::directory_iterator(*shared))
      if (entry.path().extension() != ".tap" && entry.path().extension() != ".md")
        others.push_back(entry.path().string());

  // Runs the drawing program with map.png as the last argument and checks that a picture exists
  // exactly when the exit code is 0. The picture is then removed, or the next refusal would find
  // the old one and look as if it had drawn. Removing a file that isn't there is no error.
  const auto map = [&](std::vector<std::string> args) {
    args.push_back("map.png");
    const auto result = testing::runProgram(folder, "bin/mapedit-map", args);
    const bool drawn = fs::exists(folder + "/map.png");
    fs::remove(folder + "/map.png");
    EXPECT_EQ(drawn, result.exitCode == 0) << result.errors;
    return result;
  };
  EXPECT_EQ(map({"--only-game", "--fit", "128", "d1.sna"}).exitCode, 0);
  for (const std::string& other : others) {
    SCOPED_TRACE(other);
    const auto refused = map({"--only-game", "--fit", "128", "--", other});
    EXPECT_EQ(refused.exitCode, 200);
    // rfind with position 0 can match only at the start, so this asks that the message begins with
    // this text. The reason after the colon is left open, as it differs from file to file.
    EXPECT_EQ(refused.errors.rfind("mapedit-map: " + other + " is not a snapshot of the game: ", 0),
              0u)
        << refused.errors;
    EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1);
    // The same file without the option must be drawn, which shows that the refusal came from the
    // game check and not from a file that can't be read.
    EXPECT_EQ(map({other}).exitCode, 0);
    EXPECT_EQ(testing::runHeadless(folder, "L", "", {other}).exitCode, 0);
  }
  EXPECT_EQ(testing::readFile(folder + "/d1.sna"), demoFile);
}

}  // namespace
}  // namespace mapedit
