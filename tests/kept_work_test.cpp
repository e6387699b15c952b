// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/kept_work.h"
#include "editor/sha256.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(Sha256, KnownDigests) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const auto& c : cases) EXPECT_EQ(hexOf(sha256(c.text.data(), c.text.size())), c.digest);
  // Fed in pieces that straddle the 64-byte blocks.
  Sha256 pieces;
  const std::string text(1000, 'a');
  for (std::size_t at = 0; at < text.size(); at += 37)
    pieces.add(text.data() + at, std::min<std::size_t>(37, text.size() - at));
  EXPECT_EQ(hexOf(pieces.finish()), cases[3].digest);
}

// Two steps: a byte of the character tables, then two map rows.
KeptEdits sampleEdits(const GameBlock& start) {
  GameBlock block = start;
  EditStep first;
  first.bytes.push_back({PosXOffset, block.bytes[PosXOffset], 0x21});
  block.bytes[PosXOffset] = 0x21;
  EditStep second;
  std::uint8_t was[MapColumns], is[MapColumns];
  for (std::uint8_t row : {3, 95}) {
    std::copy_n(&block.bytes[MapBlockOffset + row * MapColumns], MapColumns, was);
    std::copy_n(was, MapColumns, is);
    is[7] ^= 0x0F;
    is[63] ^= 0x40;
    second.rows.emplace_back(row, was, is);
    std::copy_n(is, MapColumns, &block.bytes[MapBlockOffset + row * MapColumns]);
  }
  return {block, {first, second}};
}

WorkOrigin originFor(const std::string& path) {
  return {path, sha256(path.data(), path.size())};
}

// What was kept comes back whole for its own file and bytes only; a damaged file is passed over
// with a reason, never read past its end.
TEST(KeptWork, ComesBackOnlyForItsOwnFileAndBytes) {
  GameBlock start;
  for (std::size_t k = 0; k < GameBlockSize; ++k) start.bytes[k] = static_cast<std::uint8_t>(k);
  const KeptEdits edits = sampleEdits(start);
  const WorkOrigin origin = originFor("/games/one.sna");
  const Bytes bytes = encodeKeptWork(origin, edits);

  std::string problem;
  const auto back = decodeKeptWork(bytes, origin, problem);
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(back->block.bytes, edits.block.bytes);
  ASSERT_EQ(back->steps.size(), 2u);
  EXPECT_EQ(blockBefore(*back).bytes, start.bytes);

  WorkOrigin otherBytes = origin;
  otherBytes.bytesHash[0] ^= 1;
  for (const WorkOrigin& other : {originFor("/games/two.sna"), otherBytes}) {
    EXPECT_FALSE(decodeKeptWork(bytes, other, problem));
    EXPECT_EQ(problem, "") << "another file's work is no damage";
  }

  // A step that does not fit the block it was kept with, under a digest that is right.
  KeptEdits misfit = edits;
  misfit.steps[0].bytes[0].after ^= 1;
  const Bytes misfitBytes = encodeKeptWork(origin, misfit);
  Bytes cut(bytes.begin(), bytes.begin() + 100);
  Bytes flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x10;
  for (const Bytes& damaged : {Bytes{}, cut, flipped, misfitBytes, Bytes(bytes.size(), 0)}) {
    EXPECT_FALSE(decodeKeptWork(damaged, origin, problem));
    EXPECT_NE(problem, "");
  }
}

// The headless twin keeps work only with --keep-work: unsaved edits at Q come back as the step
// before the next load of the same file, as a reload's edits come back within a run.
class KeptWorkRun : public ::testing::Test {
 protected:
  void SetUp() override { demo(folder + "/d1.sna"); }
  void TearDown() override { fs::remove_all(folder); }
  void demo(const std::string& path) {
    ASSERT_EQ(testing::runProgram(folder, "bin/mapedit-demo-snapshot", {path}).exitCode, 0);
  }
  testing::RunResult run(const std::string& keys, bool keep = true,
                         const std::string& screenshot = "") {
    auto result = testing::runHeadless(
        folder, keys, screenshot,
        keep ? std::vector<std::string>{"--keep-work", kept} : std::vector<std::string>{});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result;
  }
  std::size_t keptFiles() const { return fs::exists(kept) ? testing::entriesOf(kept).size() : 0; }
  // The block of the saved snapshot.
  Bytes saved() const {
    constexpr std::size_t BlockStart = 23576;
    const Bytes file = testing::readFile(folder + "/d2.sna");
    return Bytes(file.begin() + BlockStart, file.begin() + BlockStart + GameBlockSize);
  }

  const std::string folder = testing::makeTempFolder();
  const std::string kept = folder + "/kept";
  // "O" flips the mist mark of the start cell, "F" makes it Forest: always allowed.
  const std::string edits = "LEOF\x1b";
  const std::string bringBack = "LE\x1a\x1bSQ";
};

TEST_F(KeptWorkRun, ReloadInOneRunAndQuitBetweenRuns) {
  run("L", true, folder + "/plain.png");
  run(edits + "SQ");
  const Bytes expected = saved();
  EXPECT_EQ(keptFiles(), 0u) << "a save keeps nothing";

  fs::remove(folder + "/d2.sna");
  run(edits + bringBack, false);
  EXPECT_EQ(saved(), expected) << "a reload is taken back within a run";

  fs::remove(folder + "/d2.sna");
  run(edits + "Q");
  EXPECT_EQ(keptFiles(), 1u);
  run("L", true, folder + "/offered.png");
  EXPECT_NE(testing::readFile(folder + "/offered.png"), testing::readFile(folder + "/plain.png"))
      << "the load says that edits were kept";
  const auto offered = run(bringBack);
  EXPECT_EQ(offered.errors, "");
  EXPECT_EQ(saved(), expected) << "the kept edits come back";
  EXPECT_EQ(keptFiles(), 0u) << "the save removed what was kept";
}

TEST_F(KeptWorkRun, NothingForAnotherFileOtherBytesOrWithoutTheOption) {
  run("LSQ");
  const Bytes unedited = saved();

  run(edits + "Q", false);
  EXPECT_FALSE(fs::exists(kept)) << "nothing kept without the option";

  // The same bytes under another name, and other bytes under the same name.
  run(edits + "Q");
  fs::copy_file(folder + "/d1.sna", folder + "/other.sna");
  testing::runHeadless(folder, bringBack, "", {"--keep-work", kept, "other.sna", "d2.sna"});
  EXPECT_EQ(saved(), unedited);
  Bytes changed = testing::readFile(folder + "/d1.sna");
  changed.back() ^= 1;
  testing::writeFile(folder + "/d1.sna", changed);
  run(bringBack);
  EXPECT_EQ(saved(), unedited);
}

TEST_F(KeptWorkRun, ADamagedKeptFileIsPassedOverWithANotice) {
  run("LSQ");
  const Bytes unedited = saved();
  run(edits + "Q");
  ASSERT_EQ(keptFiles(), 1u);
  const std::string file = kept + "/" + *testing::entriesOf(kept).begin();
  Bytes bytes = testing::readFile(file);
  bytes.resize(bytes.size() / 2);
  testing::writeFile(file, bytes);
  const auto result = run(bringBack);
  EXPECT_EQ(saved(), unedited);
  EXPECT_NE(result.errors.find("passed over the kept work"), std::string::npos) << result.errors;
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1);

  // A --keep-work that names a file is refused before anything runs.
  const auto refused =
      testing::runHeadless(folder, "LEOQ", "", {"--keep-work", folder + "/d1.sna"});
  EXPECT_EQ(refused.exitCode, 64);
  EXPECT_NE(refused.errors.find("no folder"), std::string::npos);
}

}  // namespace
}  // namespace mapedit
