// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed fuzz cases, run in seconds: every input in fuzz/seeds (cases of the generator, and
// each case that ever failed) through the fuzz drive, and the drive's checks themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

TEST(FuzzSeeds, EverySeedPasses) {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(MAPEDIT_SOURCE_DIR) + "/fuzz/seeds"))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_FALSE(seeds.empty());
  int snaSaves = 0, librarySaves = 0;
  for (const auto& seed : seeds) {
    const fuzz::Bytes bytes = testing::readFile(seed.string());
    const fuzz::FuzzInput input = fuzz::splitInput(bytes.data(), bytes.size());
    fuzz::Run run(input.snapshot, input.keys, input.name);
    EXPECT_EQ(run.execute(), "") << seed.filename().string();
    (input.name == fuzz::InputName ? snaSaves : librarySaves) += run.saves();
  }
  // The inputs still reach as deep as when they were chosen: a change to the input's form
  // would leave them stopped at the menu.
  EXPECT_GE(snaSaves, 10);
  EXPECT_GE(librarySaves, 5);
}

// The checks themselves: each stand-in fault, made during the pass of one key of a fixed
// script, must be reported; the script alone passes.
TEST(FuzzSeeds, ChecksReportWhatAFaultyEditorWouldDo) {
  // Keys: 0 "L", 1 "E" (menu); 2 0, 3 "M", 4 "c", 5 ESC (edit screen); 6 "S" (menu).
  const fuzz::Bytes keys = {'L', 'E', 0, 'M', 'c', fuzz::Esc, 'S'};
  const fuzz::Bytes snapshot(fuzz::SnapshotSize, 0);
  using Tamper = std::function<void(Editor&, fuzz::MemoryFiles&)>;
  struct Fault {
    int beforeKey;
    Tamper tamper;
    std::string report;
  };
  const Fault faults[] = {
      {2, [](Editor& e, auto&) { e.document.block.bytes[100] ^= 1; }, "outside the edit screen"},
      {1, [](Editor& e, auto&) { e.document.block.bytes[9000] ^= 1; },
       "the load left another block"},
      {3, [](Editor& e, auto&) { e.document.block.bytes[1000] ^= 1; }, "changed block offset 1000"},
      {3, [](Editor& e, auto&) { e.edit.cursor.x = 65; }, "cursor off the map"},
      {5, [](Editor& e, auto&) { e.document.grid.cell(6, 95) = FortressCode; }, "stronghold"},
      {5, [](Editor& e, auto&) { e.document.grid.cell(6, 95) = 0x30; }, "more than one part"},
      {5, [](Editor& e, auto&) { e.edit.zoomView.state.active = true; }, "zoomActive"},
      {4, [](Editor& e, auto&) { e.inFront = ScreenInFront::MainMenu; }, "another screen"},
      {6, [](Editor&, auto& files) { files.files["d1.sna"][5] ^= 1; }, "differs from d1.sna"},
      {6, [](Editor&, auto& files) { files.files["d1.sna"][40000] ^= 1; }, "differs from d1.sna"},
  };
  EXPECT_EQ(fuzz::Run(snapshot, keys).execute(), "");
  for (const Fault& fault : faults) {
    fuzz::Run run(snapshot, keys);
    run.tamper = [&](Editor& e, fuzz::MemoryFiles& files, int n) {
      if (n == fault.beforeKey) fault.tamper(e, files);
    };
    EXPECT_THAT(run.execute(), ::testing::HasSubstr(fault.report)) << fault.report;
  }
}

// A reload between a take and its drop ends the hold: the taken cell was of the data replaced,
// and dropping it would copy a stronghold.
TEST(FuzzSeeds, AReloadEndsTheHoldSoTheDropCopiesNoStronghold) {
  fuzz::Bytes snapshot(fuzz::SnapshotSize, 0);
  std::uint8_t* block = snapshot.data() + fuzz::BlockFileOffset;
  for (int c = 1; c <= CharacterCount; ++c) block[PosXOffset + c - 1] = 200;
  block[mapCellOffset(5, 95)] = FortressCode;
  block[PosXOffset + 9] = 4;  // character 10 on (5, 95)
  block[PosYOffset + 9] = 94;
  const std::string right("\0M", 2);
  // Move the Fortress one cell right, take it again, reload, try to drop it two cells right.
  const std::string keys = "LEG" + right + "DG\x1bLE" + right + right + "D\x1bS";
  fuzz::Run run(snapshot, fuzz::Bytes(keys.begin(), keys.end()));
  EXPECT_EQ(run.execute(), "");
  ASSERT_EQ(run.saves(), 1);
  EXPECT_EQ(run.files().files.at("d2.sna"), snapshot) << "the drop after the reload wrote";
}

}  // namespace
}  // namespace mapedit
