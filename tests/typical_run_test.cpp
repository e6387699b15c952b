// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

using testing::repeat;

constexpr std::size_t SnapshotSize = 49179;
// The 27-byte header plus the block's distance from the start of memory: 27 + 0x9BFD - 0x4000 =
// 23576.
constexpr std::size_t BlockFileOffset = 23576;
constexpr int Mover = 40;

std::size_t cellOffset(int x, int y) {
  return BlockFileOffset + mapCellOffset(x, y);
}
// Characters count from 1, so character 1 has the table's first byte.
std::size_t tableOffset(std::size_t table, int character) {
  return BlockFileOffset + table + static_cast<std::size_t>(character - 1);
}

// A snapshot of open land with one Fortress, at (10, 90), recorded for character 40 only.
std::vector<std::uint8_t> fixtureSnapshot() {
  std::vector<std::uint8_t> bytes(SnapshotSize);
  // Neighbouring bytes differ, so a save that shifts or clears any part of the file shows up in
  // the comparison.
  for (std::size_t i = 0; i < SnapshotSize; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Terrain runs over 0 to 3, all open to a drop, with the mist bit where x * y divides by 3: (4,
  // 93) gives 97 % 4 = 1 and 372 % 3 = 0, so 0x41.
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x)
      bytes[cellOffset(x, y)] = static_cast<std::uint8_t>((x + y) % 4 | ((x * y) % 3 ? 0 : 0x40));
  // Column 200 is off the map, so the filler cannot place another character on the Fortress by
  // chance.
  for (int c = 1; c <= CharacterCount; ++c) bytes[tableOffset(PosXOffset, c)] = 200;
  bytes[cellOffset(10, 90)] = 0x08;
  bytes[cellOffset(12, 88)] = 0x42;  // Forest with mist
  bytes[tableOffset(PosXOffset, Mover)] = 9;
  bytes[tableOffset(PosYOffset, Mover)] = 89;
  // The second pair starts out unlike the first, so the drop must be seen to write both.
  bytes[tableOffset(Pos2XOffset, Mover)] = 0;
  bytes[tableOffset(Pos2YOffset, Mover)] = 0;
  return bytes;
}

TEST(TypicalRun, MovesAFortressWithItsCharacterIntoTheSavedSnapshot) {
  const std::string folder = testing::makeTempFolder();
  const auto d1 = fixtureSnapshot();
  testing::writeFile(folder + "/d1.sna", d1);
  // From the start cell (5, 95) onto the Fortress, take it, onto the Forest, drop it.
  const std::string keys = "LE" + repeat(testing::Right, 5) + repeat(testing::Up, 5) + "G" +
                           repeat(testing::Right, 2) + repeat(testing::Up, 2) + "D\x1bSQ";
  const auto result = testing::runHeadless(folder, keys);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  const auto d2 = testing::readFile(folder + "/d2.sna");
  // Must stop the test here, because the loop below reads d2 up to SnapshotSize.
  ASSERT_EQ(d2.size(), SnapshotSize);
  std::set<std::size_t> changed;
  for (std::size_t i = 0; i < SnapshotSize; ++i)
    if (d1[i] != d2[i]) changed.insert(i);
  const std::set<std::size_t> expected = {
      cellOffset(10, 90),
      cellOffset(12, 88),
      tableOffset(PosXOffset, Mover),
      tableOffset(PosYOffset, Mover),
      tableOffset(Pos2XOffset, Mover),
      tableOffset(Pos2YOffset, Mover),
  };
  // Comparing sets of offsets also proves that the header and all other memory were saved
  // unchanged.
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(d2[cellOffset(12, 88)], 0x08);
  EXPECT_EQ(d2[cellOffset(10, 90)], 0x42);
  EXPECT_EQ(d2[tableOffset(PosXOffset, Mover)], 11);
  EXPECT_EQ(d2[tableOffset(PosYOffset, Mover)], 87);
  EXPECT_EQ(d2[tableOffset(Pos2XOffset, Mover)], 11);
  EXPECT_EQ(d2[tableOffset(Pos2YOffset, Mover)], 87);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mapedit
