// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/run_blocking.h"
#include "gamedata/file_layer.h"
#include "gamedata/game_model.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"
#include "tests/support/shared_snapshots.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::readFile;
using testing::runHeadless;
using testing::TestEditor;
using testing::writeFile;

// A 48K SNA file is a 27-byte header followed by the 49,152 bytes of RAM from 0x4000 up, which
// gives 49,179.
constexpr std::size_t SnapshotSize = 49179;
// File offset 23,576 is 23,549 bytes past the header, so the block starts at address 39,933. That
// lies in RAM page 2, which sits at 0x8000, at offset 7,165 of the page.
constexpr std::size_t BlockStart = 23576;
constexpr std::size_t BlockEnd = BlockStart + GameBlockSize;  // one past

// Bytes that repeat nowhere within a snapshot, so that a chunk in the wrong place shows.
Bytes pattern(std::size_t size, std::uint32_t seed) {
  // The generator works modulo 2^32, where the low bits of the state repeat after a few steps, so
  // each byte is taken from bits 16 to 23. The same seed gives the same bytes again, so tests can
  // rebuild an expected file, and different seeds tell an old output from a new one.
  Bytes bytes(size);
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return bytes;
}

// The range is half open and has to lie within the bytes, since nothing here checks it.
// slice(input, BlockStart, BlockEnd) gives exactly the game block.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The overloads return copies, so a block noted before a save or a load can be compared with what
// the model holds afterwards.
Bytes blockBytes(const GameBlock& block) {
  return Bytes(block.bytes.begin(), block.bytes.end());
}
Bytes blockBytes(const GameModel& model) {
  return blockBytes(model.gameBlock);
}
Bytes blockBytes(const Editor& editor) {
  return blockBytes(editor.document.block);
}

// Only the length both have in common is compared, so a cut or longer file shows no difference by
// itself and a caller that cares checks the size too. The offsets come out ascending, and expected
// lists have to be in that order.
std::vector<std::size_t> differences(const Bytes& a, const Bytes& b) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) offsets.push_back(i);
  return offsets;
}

// Linux lists the open handles of a process in this folder. The iterator's own handle is counted
// as well, so the number is only good for comparing two calls.
int openHandles() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The current folder is where the editor looks for its files.
class InFolder {
 public:
  // The old folder is stored before the change, and the destructor goes back to it even when an
  // ASSERT leaves the test early. The current folder belongs to the whole process, so an object of
  // this class should live no longer than the code that needs relative names.
  explicit InFolder(const std::string& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// GoogleTest builds a new fixture for each test, so each one has its own temporary folder. The
// input and the older output come from different seeds, which lets a test see whether d2.sna was
// replaced. Tests use path() while the current folder is changed, so the folder's name has to be
// absolute.
class SnapshotTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder); }
  std::string path(const std::string& name) const { return folder + "/" + name; }
  std::set<std::string> entries() const { return testing::entriesOf(folder); }
  // After a save that failed: an older d2.sna as it was (then removed), or none, and nothing
  // else left beside d1.sna.
  void expectNothingReplaced(bool older) {
    // The full list of entries is compared, so a temporary file that a failed save left would show
    // here. Removing d2.sna lets a loop start its next case with d1.sna alone.
    if (older) {
      EXPECT_EQ(readFile(path("d2.sna")), olderOutput);
      EXPECT_EQ(entries(), (std::set<std::string>{"d1.sna", "d2.sna"}));
      fs::remove(path("d2.sna"));
    } else {
      EXPECT_EQ(entries(), std::set<std::string>{"d1.sna"});
    }
  }
  // Runs the whole editor in this process on the keys; its exit code.
  int runEditor(TestEditor& t, const std::string& keys, std::string& errors) {
    // The editor opens its files by relative names, so the folder has to be current for the whole
    // run. The keys are added behind those already waiting, which lets a caller queue other events
    // first and pass an empty string.
    InFolder in(folder);
    t.keys.add(keys);
    std::ostringstream out;
    const int code = (*t).run(out);
    errors = out.str();
    return code;
  }

  const std::string folder = testing::makeTempFolder();
  const Bytes input = pattern(SnapshotSize, 1);
  const Bytes olderOutput = pattern(SnapshotSize, 2);
};

TEST_F(SnapshotTest, LoadThenSaveThroughTheMenuCopiesTheFile) {
  writeFile(path("d1.sna"), input);
  // This goes through the separate program and not an editor in this process, with small letters
  // where other tests use capitals. No names are given, so d1.sna and d2.sna are the ones it falls
  // back on.
  const auto result = runHeadless(folder, "lsq");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(readFile(path("d2.sna")), input);
  EXPECT_EQ(readFile(path("d1.sna")), input);
  EXPECT_EQ(entries(), (std::set<std::string>{"d1.sna", "d2.sna"}));
}

TEST_F(SnapshotTest, LoadSetsTheBlockAndTheStateAndNothingElse) {
  writeFile(path("d1.sna"), input);
  TestEditor t;
  t.startUp();
  InFolder in(folder);
  const HeldCell held{true, 0x08, NoCharacter, 6, 0};
  // The hold is set before the first load, which has to leave it alone. A reload from the menu
  // does end a hold, as the session tests check.
  t->document.setHold(held);
  t->document.load();
  EXPECT_EQ(blockBytes(*t), slice(input, BlockStart, BlockEnd));
  EXPECT_EQ(t->document.snapshots.names.input, "d1.sna");
  EXPECT_EQ(t->document.snapshots.names.output, "d2.sna");
  EXPECT_TRUE(t->document.loaded());
  EXPECT_EQ(t->document.hold(), held) << "a taken cell stays taken";

  // Loading again drops the edits.
  t->document.grid.cell(1, 1) ^= 0xFF;
  // The XOR flipped all bits of the cell, so the block surely differs from the file before this
  // second load.
  t->document.load();
  EXPECT_EQ(blockBytes(*t), slice(input, BlockStart, BlockEnd));
}

TEST_F(SnapshotTest, AnEditChangesExactlyItsOwnOffset) {
  struct Case {
    const char* name;
    std::size_t blockOffset;
  };
  const Case cases[] = {
      {"cell (1, 1)", mapCellOffset(1, 1)},
      {"cell (64, 96)", mapCellOffset(64, 96)},
      {"fixed place (6, 92)", mapCellOffset(6, 92)},
      {"cell (37, 50)", mapCellOffset(37, 50)},
      {"posX of character 1", PosXOffset},
      {"pos2X of character 1, owner of 128", Pos2XOffset},
      {"pos2Y of character 128", Pos2YOffset + 127},
  };
  writeFile(path("d1.sna"), input);
  InFolder in(folder);
  // A new model for each case keeps the edits from adding up. The save writes d2.sna and leaves
  // d1.sna alone, so each case starts from the same input.
  for (const Case& c : cases) {
    GameModel model;
    model.loadSnapshot();
    // XOR with a value other than zero always changes the byte, whatever the pattern put there, so
    // exactly one difference has to appear.
    model.gameBlock.bytes[c.blockOffset] ^= 0x0F;
    const Bytes edited = blockBytes(model);
    model.saveSnapshot();
    EXPECT_EQ(blockBytes(model), edited) << "the save only reads the block";
    const Bytes saved = readFile("d2.sna");
    // The size has to be right before the offsets are compared, because differences() would not
    // notice missing bytes at the end.
    ASSERT_EQ(saved.size(), SnapshotSize) << c.name;
    EXPECT_EQ(differences(input, saved), std::vector<std::size_t>{BlockStart + c.blockOffset})
        << c.name;
  }
  // These pin the layout to plain numbers. Cell (1, 1) is at block offset 26,651 - 23,576 = 3,075
  // and cell (64, 96) at 9,218, so the 64 x 96 = 6,144 cells end the block.
  EXPECT_EQ(mapCellOffset(1, 1) + BlockStart, 26651u);
  EXPECT_EQ(mapCellOffset(64, 96) + BlockStart, 32794u);
}

TEST_F(SnapshotTest, TwoSavesInARowGiveTheSameFile) {
  writeFile(path("d1.sna"), input);
  TestEditor t;
  t.startUp();
  InFolder in(folder);
  t->document.load();
  t->document.grid.cell(20, 30) = 0xC8;
  const Bytes block = blockBytes(*t);
  // The count is taken after the load and before the first save, so a handle that either save
  // forgot to close would make the later count higher.
  const int handles = openHandles();
  t->document.save();
  const Bytes first = readFile("d2.sna");
  t->document.save();
  EXPECT_EQ(readFile("d2.sna"), first);
  EXPECT_EQ(blockBytes(*t), block);
  EXPECT_EQ(openHandles(), handles);
  EXPECT_EQ(entries(), (std::set<std::string>{"d1.sna", "d2.sna"}));
}

// Through libspectrum a save may reuse what the load read, but only while the input still holds
// those bytes; a load after a save still gives the file's block, not the saved one.
TEST_F(SnapshotTest, ASaveReadsALibraryInputAfresh) {
  InFolder in(folder);
  // The load takes SNA and the save writes Z80, as the file names ask, so the editor makes its own
  // library input. A second call rewrites in.z80 behind the back of a model that has already
  // loaded it.
  const auto makeZ80 = [&](const Bytes& sna) {
    writeFile("made.sna", sna);
    GameModel maker;
    maker.snapshots.names = {"made.sna", "in.z80"};
    maker.loadSnapshot();
    maker.saveSnapshot();
  };
  // RAM page 5 sits at 0x4000, where the SNA's memory begins, so byte 100 of the page is file
  // offset 27 + 100. It lies well before the block, so only the input can supply it.
  const auto savedScreenByte = [] {
    return LibrarySnapshot(readFile("out.z80"), "out.z80").ramPage(5)[100];
  };
  makeZ80(input);
  GameModel model;
  model.snapshots.names = {"in.z80", "out.z80"};
  model.loadSnapshot();
  const Bytes fileBlock = blockBytes(model);
  EXPECT_EQ(fileBlock, slice(input, BlockStart, BlockEnd));
  model.mapGrid.cell(3, 4) ^= 0x0F;
  const Bytes edited = blockBytes(model);
  model.saveSnapshot();
  EXPECT_EQ(savedScreenByte(), input[27 + 100]);
  // out.z80 now holds the edited block and in.z80 does not. A load that took its bytes from what
  // the save had prepared would bring the edit back here.
  model.loadSnapshot();
  EXPECT_EQ(blockBytes(model), fileBlock);

  // The input changes outside the block between the load and the save.
  Bytes changed = input;
  changed[27 + 100] ^= 0xFF;
  makeZ80(changed);
  // The load above replaced the edited block, so it is put back. The save then has to join this
  // block with surroundings it reads anew.
  std::copy(edited.begin(), edited.end(), model.gameBlock.bytes.begin());
  model.saveSnapshot();
  // The old value here would mean that the save used the bytes kept from the load although in.z80
  // had changed since.
  EXPECT_EQ(savedScreenByte(), changed[27 + 100]);
  const LibrarySnapshot back(readFile("out.z80"), "out.z80");
  EXPECT_TRUE(std::equal(edited.begin(), edited.end(), back.gameBlock()));
}

// A 128K snapshot comes back whole, with the block in both copies of page 2 when that page is
// also the one paged in at 0xC000; any other longer input counts with its first 49,179 bytes.
TEST_F(SnapshotTest, LongerInputs) {
  // In a 128K SNA the first 49,179 bytes are followed by two bytes of program counter and then the
  // value of the paging port, so the port is at offset 49,181.
  constexpr std::size_t PagingPort = SnapshotSize + 2;
  // The third 16 KB page of the file starts at 27 + 32,768, and the block begins 7,165 bytes into
  // page 2. That gives 39,960, exactly 16,384 after the first copy.
  constexpr std::size_t SecondBlock = 27 + 2 * 0x4000 + (BlockStart - 27 - 0x4000);
  struct Case {
    std::size_t size;
    std::uint8_t pagingPort;
    bool whole;
  };
  // A whole 128K file has 49,179 + 4 bytes and then the remaining pages: five make 131,103 bytes.
  // When page 2 or 5 is paged in, the first part holds it twice, so six remain and make 147,487.
  // Sizes one byte off on either side have to count as 48K files.
  const Case cases[] = {
      {49180, 0x10, false}, {131102, 0x10, false}, {131103, 0x10, true},  {131103, 0x03, true},
      {147487, 0x12, true}, {147487, 0x15, true},  {147488, 0x12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, port " + std::to_string(c.pagingPort));
    Bytes large = pattern(c.size, 3);
    // A file of 49,180 bytes ends before the port, so the write needs this check.
    if (large.size() > PagingPort) large[PagingPort] = c.pagingPort;
    writeFile(path("d1.sna"), large);
    InFolder in(folder);
    GameModel t;
    t.loadSnapshot();
    // The pattern gives the two copies of page 2 different bytes, so this also shows that the
    // block is loaded from the first one.
    EXPECT_EQ(blockBytes(t), slice(large, BlockStart, BlockEnd));
    t.mapGrid.cell(64, 96) ^= 0x0F;
    const Bytes block = blockBytes(t);
    t.saveSnapshot();

    Bytes expected = c.whole ? large : slice(large, 0, SnapshotSize);
    std::copy(block.begin(), block.end(), expected.begin() + BlockStart);
    // The low three bits of the port choose the page at 0xC000. Of the whole files only the one
    // with port 0x12 selects page 2, so only there must the block appear twice.
    if (c.whole && (c.pagingPort & 7) == 2)
      std::copy(block.begin(), block.end(), expected.begin() + SecondBlock);
    EXPECT_EQ(readFile(path("d2.sna")), expected);
  }
}

// A short input is no error; what the block and the output then hold follows from each read
// taking what is left, the block starting as all 1 and the save's buffer as all 0.
TEST_F(SnapshotTest, ShortInputsLoadQuietlyAndSaveAWholeSnapshot) {
  // The expected bytes follow from reads of 9,219, 9,219, 5,138 and 9,219 bytes, one after the
  // other into the same buffer. A read that finds less leaves the rest of the buffer as it was.
  // The save goes on with 9,219 and 7,165 bytes, writing its buffer after each read except at the
  // block, where it writes the model's.
  for (std::size_t size : {0u, 9000u, 20000u, 32794u}) {
    const Bytes file = pattern(size, 4);
    const Bytes ones(GameBlockSize, 1);
    Bytes block, saved;
    switch (size) {
      case 0:
        // No read delivers anything, so the block keeps its ones and the save surrounds it with
        // zeros.
        block = ones;
        saved = join({Bytes(BlockStart, 0), block, Bytes(SnapshotSize - BlockEnd, 0)});
        break;
      case 9000: {
        // The first read brings all 9,000 bytes and the later ones nothing, so the last 219 bytes
        // of the block stay 1.
        block = join({file, slice(ones, 0, 219)});
        // The save's buffer keeps its last 219 bytes at 0 and is written again for each later
        // chunk, cut to that chunk's length.
        const Bytes scratch = join({file, Bytes(219, 0)});
        saved = join(
            {scratch, scratch, slice(scratch, 0, 5138), block, scratch, slice(scratch, 0, 7165)});
        break;
      }
      case 20000:
        // The third read gets 20,000 - 18,438 = 1,562 bytes and puts them over the front. Behind
        // them stays what the second read left, from file offset 9,219 + 1,562 = 10,781 on.
        block = join({slice(file, 18438, 20000), slice(file, 10781, 18438)});
        saved = join(
            {slice(file, 0, 18438), slice(block, 0, 5138), block, block, slice(block, 0, 7165)});
        break;
      default:
        // The file is one byte short of the block's end. The fourth read brings 9,218 bytes, and
        // the last byte is still the one the second read put there, at file offset 9,219 + 9,218 =
        // 18,437.
        block = join({slice(file, 23576, 32794), slice(file, 18437, 18438)});
        // The chunks after the block equal the block because the save also reads the input's old
        // block into its buffer. If it skipped that part of the file, older bytes would be
        // repeated here.
        saved = join({slice(file, 0, 23576), block, block, slice(block, 0, 7165)});
        break;
    }
    writeFile(path("d1.sna"), file);
    fs::remove(path("d2.sna"));
    TestEditor t;
    std::string errors;
    EXPECT_EQ(runEditor(t, "LS", errors), 0) << size;
    EXPECT_EQ(errors, "") << size;
    EXPECT_TRUE(t->document.loaded());
    EXPECT_EQ(blockBytes(*t), block) << size;
    EXPECT_EQ(readFile(path("d2.sna")), saved) << size;

    const auto result = runHeadless(folder, "lsq");
    EXPECT_EQ(result.exitCode, 0) << size;
    EXPECT_EQ(result.errors, "") << size;
    EXPECT_EQ(readFile(path("d2.sna")).size(), SnapshotSize) << size;
  }
}

TEST_F(SnapshotTest, FileErrorsEndTheProgramWithTheReport) {
  // No input at all.
  auto result = runHeadless(folder, "lq");
  // The number in the report is the system's error number and also the exit code: 2 for a missing
  // file, 21 for a folder, 13 for refused access.
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.errors, "Runtime error 2 at open d1.sna.\n");

  // A folder where the input should be: opening works, reading does not.
  fs::create_directory(path("d1.sna"));
  result = runHeadless(folder, "lq");
  EXPECT_EQ(result.exitCode, 21);
  EXPECT_EQ(result.errors, "Runtime error 21 at read d1.sna.\n");
  fs::remove(path("d1.sna"));

  // A write-protected older output is refused, not replaced: the mode bits tell, for root too.
  writeFile(path("d1.sna"), input);
  writeFile(path("d2.sna"), olderOutput);
  fs::permissions(path("d2.sna"), fs::perms::owner_read | fs::perms::group_read);
  result = runHeadless(folder, "lsq");
  EXPECT_EQ(result.exitCode, 13);
  EXPECT_EQ(result.errors, "Runtime error 13 at create d2.sna.\n");
  EXPECT_EQ(readFile(path("d2.sna")), olderOutput);
  EXPECT_EQ(entries(), (std::set<std::string>{"d1.sna", "d2.sna"}));
  fs::remove(path("d2.sna"));

  // A folder where the output should be.
  fs::create_directory(path("d2.sna"));
  result = runHeadless(folder, "lsq");
  EXPECT_EQ(result.exitCode, 21);
  EXPECT_EQ(result.errors, "Runtime error 21 at create d2.sna.\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"d1.sna", "d2.sna"}));
}

TEST_F(SnapshotTest, InputRemovedAfterTheLoadLeavesTheOlderOutputAndTheMenuComesBack) {
  writeFile(path("d1.sna"), input);
  writeFile(path("d2.sna"), olderOutput);
  TestEditor t;
  t.startUp();
  InFolder in(folder);
  std::ostringstream errors;
  // The report of a failed save goes to this stream, since the menu is run directly here and not
  // through Editor::run, which takes a stream of its own.
  t->document.snapshots.notices = &errors;
  t.keys.add("L");
  // The keys end after "L" and the menu is left by an exception. The document stays loaded, and
  // the same menu can be run again with more keys.
  try {
    runBlocking((*t).graphics, (*t).mainMenu());
  } catch (const ProgramEnd&) {
  }
  ASSERT_TRUE(t->document.loaded());
  // The block is already in memory, but the save reads the rest of the snapshot from the input
  // again, so it fails at opening d1.sna and before it touches d2.sna.
  fs::remove("d1.sna");
  // Any key takes the report away; the menu then quits on "Q".
  t.keys.add("S Q");
  runBlocking((*t).graphics, (*t).mainMenu());
  EXPECT_EQ(errors.str(), "Runtime error 2 at open d1.sna.\n");
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(readFile("d2.sna"), olderOutput);
  EXPECT_EQ(entries(), std::set<std::string>{"d2.sna"});

  writeFile("d1.sna", input);
  t.keys.add("SQ");
  runBlocking((*t).graphics, (*t).mainMenu());
  // No cell was edited, so the save that now works gives back the input byte for byte.
  EXPECT_EQ(readFile("d2.sna"), input);
}

// Makes one step of the save fail the way a full disk, a failing device or a protected file
// would, whoever runs the test.
class FailingFiles : public SystemFileLayer {
 public:
  enum class Step {
    ShortWrite,
    WriteError,
    Flush,
    CloseOutput,
    Name,
    Rename,
    Protected,
    Create,
    FolderRefuses,
    None
  };
  // The step can be changed while an editor uses the layer, which lets a test mend the cause
  // between two saves.
  Step step;
  // This counts only for ShortWrite and WriteError. The first write is number 1, so 0 matches
  // none.
  int failingWrite = 3;  // 1-based chunk

  explicit FailingFiles(Step s) : step(s) {}

  int checkReplaceable(const std::string& p) override {
    return step == Step::Protected ? EACCES : SystemFileLayer::checkReplaceable(p);
  }
  // The two refusals return before the system layer is called, so no file comes into being. They
  // differ in their number: after EACCES a save may still write over an existing output in place,
  // while EMFILE ends it.
  int createTemporary(const std::string& target, NewFile& file) override {
    if (step == Step::Create) return EMFILE;
    if (step == Step::FolderRefuses) return EACCES;
    const int error = SystemFileLayer::createTemporary(target, file);
    // The handle is kept so that close() can tell the output from the input.
    output_ = file.handle;
    return error;
  }
  // The result is an error number and the count goes out through written. A short write really
  // writes half the chunk and returns what the system says, so the 28 in the report has to come
  // from the save noticing the smaller count.
  int write(int handle, const void* buffer, std::size_t count, std::size_t& written) override {
    if (++writes_ == failingWrite) {
      if (step == Step::ShortWrite)
        return SystemFileLayer::write(handle, buffer, count / 2, written);
      if (step == Step::WriteError) return EIO;
    }
    return SystemFileLayer::write(handle, buffer, count, written);
  }
  int flush(int handle) override {
    return step == Step::Flush ? EIO : SystemFileLayer::flush(handle);
  }
  // The file is really closed before the failure is reported, or the test's count of open handles
  // would be off. Closing the input is not made to fail.
  int close(int handle) override {
    const int error = SystemFileLayer::close(handle);
    return step == Step::CloseOutput && handle == output_ ? EIO : error;
  }
  int nameTemporary(NewFile& file, const std::string& target) override {
    return step == Step::Name ? EMLINK : SystemFileLayer::nameTemporary(file, target);
  }
  int rename(const std::string& from, const std::string& to) override {
    return step == Step::Rename ? EXDEV : SystemFileLayer::rename(from, to);
  }

 private:
  // The count runs on over all saves made with one object and is not reset, so a failing write
  // comes up once at most.
  int writes_ = 0;
  int output_ = -1;
};

TEST_F(SnapshotTest, AFailedSaveLeavesTheOlderOutputAndNoStrayFile) {
  using Step = FailingFiles::Step;
  struct Case {
    const char* name;
    Step step;
    int failingWrite;
    int code;
    const char* location;
  };
  // The save writes six chunks of 9,219, 9,219, 5,138, 9,219, 9,219 and 7,165 bytes. The fourth is
  // the game block and the sixth the last one, so the failures fall before, in and after the
  // block.
  const Case cases[] = {
      {"disk full in chunk 3", Step::ShortWrite, 3, 28, "write d2.sna"},
      {"disk full in the block", Step::ShortWrite, 4, 28, "write d2.sna"},
      {"device error in chunk 6", Step::WriteError, 6, 5, "write d2.sna"},
      {"flush fails", Step::Flush, 0, 5, "flush d2.sna"},
      {"close fails", Step::CloseOutput, 0, 5, "close d2.sna"},
      {"no name for the new file", Step::Name, 0, 31, "rename d2.sna"},
      {"rename fails", Step::Rename, 0, 18, "rename d2.sna"},
      {"write-protected", Step::Protected, 0, 13, "create d2.sna"},
      {"no handle left", Step::Create, 0, 24, "create d2.sna"},
      {"the folder takes no new file", Step::FolderRefuses, 0, 13, "create d2.sna"},
  };
  writeFile(path("d1.sna"), input);
  for (const Case& c : cases)
    for (bool older : {true, false})
      for (bool anonymous : {true, false}) {
        // An older file in a folder that takes no new one is written in place: another test.
        if (older && c.step == Step::FolderRefuses) continue;
        SCOPED_TRACE(std::string(c.name) + (older ? ", older d2.sna" : ", no d2.sna") +
                     (anonymous ? "" : ", named temporary file"));
        if (older) writeFile(path("d2.sna"), olderOutput);
        // A new layer for each combination starts its count of writes at zero, so that
        // failingWrite means the same chunk each time.
        FailingFiles files(c.step);
        files.failingWrite = c.failingWrite;
        // Both ways of making the new file are tried, because a temporary file with a name has to
        // be removed after a failure while one without a name disappears when it is closed.
        files.anonymousFiles = anonymous;
        TestEditor t;
        t->document.snapshots.files = &files;
        const int handles = openHandles();
        std::string errors;
        const int code = runEditor(t, "LSQ", errors);
        EXPECT_EQ(errors, "Runtime error " + std::to_string(c.code) + " at " + c.location + ".\n");
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(openHandles(), handles);
        expectNothingReplaced(older);
      }
}

// A system that numbers its errors unlike the reports (WebAssembly's C library): the load's
// and the save's reports, and the exit codes, show the numbers the layer gives.
TEST_F(SnapshotTest, ReportsShowTheNumbersTheFileLayerGives) {
  class Renumbering : public FailingFiles {
   public:
    using FailingFiles::FailingFiles;
    // Adding 100 keeps the numbers apart from the system's own: a missing file, 2, is reported as
    // 102 and a device error, 5, as 105.
    int reportedNumber(int error) const override { return error + 100; }
  };
  Renumbering missing(FailingFiles::Step::None);
  TestEditor load;
  load->document.snapshots.files = &missing;
  std::string errors;
  EXPECT_EQ(runEditor(load, "LQ", errors), 102);
  EXPECT_EQ(errors, "Runtime error 102 at open d1.sna.\n");

  writeFile(path("d1.sna"), input);
  Renumbering full(FailingFiles::Step::WriteError);
  TestEditor save;
  save->document.snapshots.files = &full;
  errors.clear();
  EXPECT_EQ(runEditor(save, "LSQ", errors), 105);
  EXPECT_EQ(errors, "Runtime error 105 at write d2.sna.\n");
}

TEST_F(SnapshotTest, TheNewOutputGetsTheModeOfANewFile) {
  writeFile(path("d1.sna"), input);
  for (bool anonymous : {true, false}) {
    SCOPED_TRACE(anonymous ? "anonymous new file" : "named temporary file");
    // The output of the first pass has to go, because a save over an existing file keeps that
    // file's mode.
    fs::remove(path("d2.sna"));
    FailingFiles files(FailingFiles::Step::None);
    files.anonymousFiles = anonymous;
    // The mask belongs to the whole process, so it is fixed for the run and put back right after
    // it. A new file then gets 0666 without the bits of 022, which is 0644.
    const mode_t mask = umask(022);
    TestEditor t;
    t->document.snapshots.files = &files;
    std::string errors;
    EXPECT_EQ(runEditor(t, "LSQ", errors), 0);
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(path("d2.sna").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
  }
}

// Saves the input with cell (1, 1) edited under the given names, in the test's folder.
std::optional<FileError> editAndSave(FileLayer& files, const SnapshotNames& names) {
  GameModel model;
  model.setFileLayer(files);
  model.snapshots.names = names;
  // Load and save share the try, so an error from either comes back to the caller, and an empty
  // result means that both went through.
  try {
    model.loadSnapshot();
    model.mapGrid.cell(1, 1) ^= 0x0F;
    model.saveSnapshot();
  } catch (const FileError& error) {
    return error;
  }
  return std::nullopt;
}

struct FileFacts {
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};
// stat follows links, so for a link these are the facts of the file it leads to. A file that is
// not there gives all zeros, and callers read inode 0 as no file. The mask 07777 drops the file
// type and keeps the permission bits.
FileFacts factsOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return {info.st_ino, info.st_mode & 07777, info.st_uid, info.st_gid};
}

// The file a save replaces keeps what is not its content: a link stays a link, the mode and
// owner stay, a folder that takes no new files still lets the file be written.
TEST_F(SnapshotTest, ASaveKeepsWhatItReplaces) {
  using Step = FailingFiles::Step;
  const bool root = geteuid() == 0;
  Bytes edited = input;
  // This is the same change that editAndSave makes to cell (1, 1), and the two have to stay alike.
  edited[BlockStart + mapCellOffset(1, 1)] ^= 0x0F;
  struct Case {
    const char* name;
    Step step;
    SnapshotNames names;
    std::function<void()> setUp;
    std::function<void()> check;
    std::set<std::string> entries;
  };
  const std::string sub = path("sub");
  const Case cases[] = {
      {"through a relative link",
       Step::None,
       {},
       [&] {
         writeFile(sub + "/real.sna", olderOutput);
         fs::permissions(sub + "/real.sna", fs::perms(0640));
         // The system resolves a relative link from the folder the link is in, so the new content
         // has to arrive in sub and not beside d2.sna.
         fs::create_symlink("sub/real.sna", path("d2.sna"));
       },
       [&] {
         EXPECT_EQ(fs::read_symlink(path("d2.sna")), "sub/real.sna");
         EXPECT_EQ(readFile(sub + "/real.sna"), edited);
         EXPECT_EQ(factsOf(sub + "/real.sna").mode, 0640u);
         EXPECT_EQ(testing::entriesOf(sub), std::set<std::string>{"real.sna"});
       },
       {"d1.sna", "d2.sna", "sub"}},
      {"through a link to an absolute link",
       Step::None,
       {},
       [&] {
         writeFile(sub + "/real.sna", olderOutput);
         fs::create_symlink(sub + "/real.sna", sub + "/link");
         fs::create_symlink("sub/link", path("d2.sna"));
       },
       [&] {
         EXPECT_TRUE(fs::is_symlink(sub + "/link"));
         EXPECT_EQ(readFile(sub + "/real.sna"), edited);
         // A temporary file may be made in the target's folder, so that folder is checked for
         // leftovers too.
         EXPECT_EQ(testing::entriesOf(sub), (std::set<std::string>{"link", "real.sna"}));
       },
       {"d1.sna", "d2.sna", "sub"}},
      {"through a link to nothing yet",
       Step::None,
       {},
       [&] { fs::create_symlink("sub/new.sna", path("d2.sna")); },
       [&] {
         EXPECT_TRUE(fs::is_symlink(path("d2.sna")));
         EXPECT_EQ(readFile(sub + "/new.sna"), edited);
       },
       {"d1.sna", "d2.sna", "sub"}},
      {"the mode and, for root, the owner",
       Step::None,
       {},
       [&] {
         writeFile(path("d2.sna"), olderOutput);
         // A new file would hardly get mode 0604 by itself, so finding it later shows that it was
         // carried over.
         fs::permissions(path("d2.sna"), fs::perms(0604));
         if (root) {
           // Only root may give a file away, so other users check the mode alone.
           ASSERT_EQ(chown(path("d2.sna").c_str(), 4321, 4322), 0);
         }
       },
       [&] {
         const FileFacts facts = factsOf(path("d2.sna"));
         EXPECT_EQ(facts.mode, 0604u);
         if (root) {
           EXPECT_EQ(facts.owner, 4321u);
           EXPECT_EQ(facts.group, 4322u);
         }
         EXPECT_EQ(readFile(path("d2.sna")), edited);
       },
       {"d1.sna", "d2.sna", "sub"}},
      {"in place where the folder takes no new file",
       Step::FolderRefuses,
       {},
       [&] { writeFile(path("d2.sna"), olderOutput); },
       [&] { EXPECT_EQ(readFile(path("d2.sna")), edited); },
       {"d1.sna", "d2.sna", "sub"}},
      {"the input itself, named as the output",
       Step::None,
       {"d1.sna", "d1.sna"},
       [] {},
       [&] { EXPECT_EQ(readFile(path("d1.sna")), edited); },
       {"d1.sna", "sub"}},
      {"the input itself, in place",
       Step::FolderRefuses,
       {"d1.sna", "d1.sna"},
       [] {},
       [&] { EXPECT_EQ(readFile(path("d1.sna")), edited); },
       {"d1.sna", "sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sub);
    // Removing a link takes the link and not its target. The input is written anew below because
    // two of the cases save over it.
    fs::remove(path("d2.sna"));
    fs::create_directory(sub);
    writeFile(path("d1.sna"), input);
    c.setUp();
    const ino_t inode = factsOf(path("d2.sna")).inode;
    FailingFiles files(c.step);
    InFolder in(folder);
    const auto error = editAndSave(files, c.names);
    // The message is evaluated only when the expectation fails, so the empty result of a good save
    // is not dereferenced.
    EXPECT_FALSE(error) << error->report();
    c.check();
    EXPECT_EQ(entries(), c.entries) << "no file is left behind";
    // A save that put a new file in place would change the inode. The case that writes over d1.sna
    // has no d2.sna, so its inode is 0 and the check is skipped.
    if (c.step == Step::FolderRefuses && inode != 0) {
      EXPECT_EQ(factsOf(path("d2.sna")).inode, inode) << "written in place";
    }
  }
}

TEST_F(SnapshotTest, AnOutputThatIsNoRegularFileIsRefused) {
  writeFile(path("d1.sna"), input);
  ASSERT_EQ(mkfifo(path("d2.sna").c_str(), 0644), 0);
  InFolder in(folder);
  const auto error = editAndSave(systemFileLayer(), {});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->report(), "Runtime error 22 at create d2.sna.");
  // Renaming a new file over the pipe would also have worked, so the test makes sure that the pipe
  // is still there.
  EXPECT_TRUE(fs::is_fifo(path("d2.sna")));
  EXPECT_EQ(entries(), (std::set<std::string>{"d1.sna", "d2.sna"}));
}

// A limit on the size of files written (ulimit -f) ends the save like a full disk.
TEST_F(SnapshotTest, AFileSizeLimitFailsTheWrite) {
  writeFile(path("d1.sna"), input);
  writeFile(path("d2.sna"), olderOutput);
  writeFile(path("keys"), Bytes{'L', 'S', 'Q'});
  // The limit is set in the shell of a separate process and does not touch the tests. Shells count
  // it in units of 512 or 1,024 bytes; 40 of them are 20,480 or 40,960, either way less than the
  // 49,179 to be written.
  const auto result =
      testing::runProgram(folder, "bin/mapedit-headless", {"--keys", "keys"}, "ulimit -f 40;");
  EXPECT_EQ(result.exitCode, 27);
  EXPECT_EQ(result.errors, "Runtime error 27 at write d2.sna.\n");
  EXPECT_EQ(readFile(path("d2.sna")), olderOutput);
  EXPECT_EQ(entries(), (std::set<std::string>{"d1.sna", "d2.sna", "keys"}));
}

// A save that fails keeps the session: the report shows on the cleared screen, a key brings the
// menu back with the edits and their history, and once the cause is mended "S" writes them.
TEST_F(SnapshotTest, AFailedSaveKeepsTheSessionUntilTheCauseIsMended) {
  struct Case {
    const char* name;
    std::function<void(FailingFiles&)> cause;
    std::function<void(FailingFiles&)> mend;
    const char* report;
  };
  // These are the limits found at the start, whatever they are, kept so that the case can put them
  // back.
  const rlimit unlimited = [] {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    return limit;
  }();
  const Case cases[] = {
      {"OUTPUT a folder", [&](FailingFiles&) { fs::create_directory(path("d2.sna")); },
       [&](FailingFiles&) { fs::remove(path("d2.sna")); }, "Runtime error 21 at create d2.sna."},
      {"a read-only folder",
       [&](FailingFiles&) {
         // Without write permission no new file can be made, while the input can still be read.
         // There is no older d2.sna to write in place, so the save has to fail.
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
       },
       [&](FailingFiles&) { fs::permissions(folder, fs::perms::owner_all); },
       "Runtime error 13 at create d2.sna."},
      {"a file-size limit",
       [&](FailingFiles&) {
         rlimit small = unlimited;
         // Only the soft limit goes down. The hard one stays, so an ordinary user may raise the
         // soft limit again when the case is mended.
         small.rlim_cur = 40 * 1024;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
       },
       [&](FailingFiles&) { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0); },
       "Runtime error 27 at write d2.sna."},
      {"a full disk", [](FailingFiles& files) { files.step = FailingFiles::Step::ShortWrite; },
       [](FailingFiles& files) { files.step = FailingFiles::Step::None; },
       "Runtime error 28 at write d2.sna."},
  };
  // Past the limit a write fails with EFBIG instead of ending the program.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  writeFile(path("d1.sna"), input);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder's mode does not stop root.
    if (std::string_view(c.name) == "a read-only folder" && geteuid() == 0) continue;
    FailingFiles files(FailingFiles::Step::None);
    TestEditor t;
    t->document.snapshots.files = &files;
    t.startUp();
    InFolder in(folder);
    std::ostringstream errors;
    t->document.snapshots.notices = &errors;
    // "O" flips the mist mark under the cursor, which is always allowed.
    t.keys.add("LEO\x1bS");
    // The cause is in place before the menu runs, so it is there during the load as well, which
    // has to succeed in spite of it.
    c.cause(files);
    // The failed save does not throw out of the menu. The report waits for a key, none is left,
    // and that is what ends the run.
    EXPECT_THROW(runBlocking((*t).graphics, (*t).mainMenu()), ProgramEnd)
        << "the run ends only when the keys do";
    // Mending comes before the checks that could end the test early, so the folder can be removed
    // and the file-size limit does not stay.
    c.mend(files);
    EXPECT_EQ(errors.str(), std::string(c.report) + "\n");
    // The report's line, and nothing else, on the screen.
    int litInLine = 0, litBelow = 0;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        (y < 8 ? litInLine : litBelow) += t.pixel(x, y) != Black;
    // The top eight rows are one line of text. More than 100 lit pixels there mean that a message
    // was drawn, and none below mean that the map and the menu were cleared.
    EXPECT_GT(litInLine, 100);
    EXPECT_EQ(litBelow, 0);
    EXPECT_TRUE(t->document.loaded());
    EXPECT_EQ(entries(), (std::set<std::string>{"d1.sna"}));

    // A key takes the report away, then the edits are saved; undone, they are saved undone.
    t.keys.add(" SQ");
    runBlocking((*t).graphics, (*t).mainMenu());
    const Bytes saved = readFile(path("d2.sna"));
    EXPECT_EQ(differences(input, saved).size(), 1u);
    // Ctrl+Z in the edit screen takes the flip back and Esc returns to the menu. The output can
    // equal the input only if the history outlived the failed save.
    t.keys.add("E\x1a\x1bSQ");
    runBlocking((*t).graphics, (*t).mainMenu());
    EXPECT_EQ(readFile(path("d2.sna")), input) << "the history is gone";
    fs::remove(path("d2.sna"));
  }
  std::signal(SIGXFSZ, previousHandler);
}

// A run that ends (on "Q", a close or the end of its keys) after a failed save has that save's
// exit code, and 0 when a later save succeeded.
TEST_F(SnapshotTest, AFailedSaveGivesTheExitCodeOfTheRun) {
  class FailingSaves : public FailingFiles {
   public:
    FailingSaves(int failures) : FailingFiles(Step::None), failures_(failures) {}
    int checkReplaceable(const std::string& p) override {
      // The counter goes down with each check, so the first saves fail and later ones pass. With
      // one failure, "LS SQ" is refused once and then writes the file, which brings the exit code
      // back to 0.
      return failures_-- > 0 ? EACCES : FailingFiles::checkReplaceable(p);
    }

   private:
    int failures_;
  };
  struct Case {
    std::string keys;
    bool close;
    int failures;
    int code;
  };
  // A space takes a report away, so the next letter reaches the menu again. In "LS S Q" both saves
  // fail and the code stays 13, while in "LS S" the second one succeeds and the run gives 0.
  const Case cases[] = {
      {"LS", false, 1, 13},     {"LS Q", false, 1, 13}, {"LS", true, 1, 13},
      {"LS SQ", false, 1, 0},   {"LS S", false, 1, 0},  {"LS S Q", false, 5, 13},
      {"LS S SQ", false, 1, 0}, {"LSQ", false, 0, 0},
  };
  writeFile(path("d1.sna"), input);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + (c.close ? " close" : "") + ", failures " + std::to_string(c.failures));
    FailingSaves files(c.failures);
    TestEditor t;
    t->document.snapshots.files = &files;
    // The close has to come after the letters, so both are queued here and runEditor adds nothing.
    if (c.close) {
      t.keys.add(c.keys);
      t.keys.add(InputEvent::close());
    }
    std::string errors;
    EXPECT_EQ(runEditor(t, c.close ? "" : c.keys, errors), c.code);
    EXPECT_EQ(t.keys.remaining(), 0u);
    fs::remove(path("d2.sna"));
  }
}

// Killed half way through writing, the program leaves no temporary file behind.
TEST_F(SnapshotTest, AKilledSaveLeavesNothingBehind) {
  class Killing : public SystemFileLayer {
   public:
    int write(int handle, const void* buffer, std::size_t count, std::size_t& written) override {
      // Two chunks, 18,438 bytes, are written by then. SIGKILL cannot be caught, so no clean-up
      // code runs, and the unfinished file has to vanish with the process.
      if (++writes_ == 3) raise(SIGKILL);
      return SystemFileLayer::write(handle, buffer, count, written);
    }

   private:
    int writes_ = 0;
  };
  writeFile(path("d1.sna"), input);
  for (bool older : {true, false}) {
    SCOPED_TRACE(older ? "older d2.sna" : "no d2.sna");
    if (older) writeFile(path("d2.sna"), olderOutput);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InFolder in(folder);
      Killing files;
      editAndSave(files, {});
      // The child gets here only if the kill did not come. It leaves with _exit so that it does
      // not go on as a second test run and remove the folder under its parent.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    expectNothingReplaced(older);
  }
}

// The edit of a typical run on the demo snapshot: the Fortress two cells right of the start
// is taken and dropped on the Plains cell between, and the save shows just that.
TEST_F(SnapshotTest, ATypicalRunOnTheDemoSnapshot) {
  const std::string tool = MAPEDIT_BINARY_DIR "/bin/mapedit-demo-snapshot";
  ASSERT_EQ(std::system(("'" + tool + "' '" + path("d1.sna") + "'").c_str()), 0);
  const Bytes demo = readFile(path("d1.sna"));
  const std::string keys = "LE" + testing::repeat(testing::Right, 2) + "G" +
                           std::string(testing::Left) + "D" + std::string(testing::Esc) + "SQ";
  const auto result = runHeadless(folder, keys);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, "");
  const Bytes saved = readFile(path("d2.sna"));
  constexpr int Character = 20;
  // The list is in ascending order, as differences() returns it. Characters count from 1, so
  // number 20 is at index 19 of each position table.
  const std::vector<std::size_t> changed = {
      BlockStart + PosXOffset + Character - 1, BlockStart + Pos2XOffset + Character - 1,
      BlockStart + mapCellOffset(6, 95), BlockStart + mapCellOffset(7, 95)};
  EXPECT_EQ(differences(demo, saved), changed);
  // The Fortress lands in cell 6 and the position says 5, so the stored x is one less than the
  // cell's number. Both position tables have to follow the move.
  EXPECT_EQ(saved[changed[0]], 5);
  EXPECT_EQ(saved[changed[1]], 5);
  EXPECT_EQ(saved[changed[2]], FortressCode);
  EXPECT_EQ(saved[changed[3]], 0);
}

// Snapshots made elsewhere, with a block of ours written into a copy.
TEST_F(SnapshotTest, RealSnapshotsPassThrough) {
  const auto shared = testing::sharedSnapshots();
  if (!shared) GTEST_SKIP() << "MAPEDIT_SHARED_SNA names no folder of real snapshots";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(*shared)) {
    if (entry.path().extension() != ".sna") continue;
    SCOPED_TRACE(entry.path().filename().string());
    Bytes snapshot = readFile(entry.path().string());
    ASSERT_GE(snapshot.size(), SnapshotSize);
    // Each file gets a block from its own seed, so a d2.sna left from the file before could not
    // pass for this one's.
    const Bytes block = pattern(GameBlockSize, 5 + seen++);
    std::copy(block.begin(), block.end(), snapshot.begin() + BlockStart);
    writeFile(path("d1.sna"), snapshot);
    const auto result = runHeadless(folder, "lsq");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readFile(path("d2.sna")), snapshot) << "a 128K snapshot comes back whole";
  }
  // A folder without .sna files would otherwise pass with nothing tested.
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace mapedit
