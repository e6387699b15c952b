// SPDX-License-Identifier: GPL-3.0-or-later
// Files made to hurt: short pages, cut-short and bomb packings, a stack that reaches into the
// block. Each is refused with its line and code, at once, and nothing is written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/packed_file.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::entriesOf;
using testing::readFile;
using testing::writeFile;

// A 48K Z80 file of version 2 or 3 whose pages hold zeros; the page with Z80 block number
// `shortId` (8: RAM page 5, 4: page 2, 5: page 0) decodes to `shortLength` bytes.
Bytes z80(int version, int shortId, std::size_t shortLength) {
  Bytes file(30, 0);
  file[8] = 0x00;  // SP 0xFF00
  file[9] = 0xFF;
  Bytes extra(version == 2 ? 23 : 54, 0);
  extra[1] = 0x80;  // PC 0x8000
  file.push_back(static_cast<std::uint8_t>(extra.size()));
  file.push_back(0);
  file.insert(file.end(), extra.begin(), extra.end());
  for (int id : {8, 4, 5}) {
    Bytes data;
    // Runs of zeros, as "ED ED count 00".
    for (std::size_t left = id == shortId ? shortLength : 0x4000; left > 0;) {
      const std::size_t run = std::min<std::size_t>(left, 255);
      data.insert(data.end(), {0xED, 0xED, static_cast<std::uint8_t>(run), 0});
      left -= run;
    }
    file.push_back(static_cast<std::uint8_t>(data.size()));
    file.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    file.push_back(static_cast<std::uint8_t>(id));
    file.insert(file.end(), data.begin(), data.end());
  }
  return file;
}

void putWord(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 48K SZX file with `pages` packed; page `shortPage` unpacks to `shortLength` bytes.
Bytes szx(int shortPage, std::size_t shortLength, const std::vector<int>& pages = {5, 2, 0}) {
  Bytes file = {'Z', 'X', 'S', 'T', 1, 4, 1 /* 48K */, 0};
  for (int page : pages) {
    Bytes packed;
    EXPECT_TRUE(pack(Packing::Zlib, Bytes(page == shortPage ? shortLength : 0x4000, 0), packed));
    file.insert(file.end(), {'R', 'A', 'M', 'P'});
    putWord(file, static_cast<std::uint32_t>(3 + packed.size()));
    file.insert(file.end(), {1, 0, static_cast<std::uint8_t>(page)});  // compressed
    file.insert(file.end(), packed.begin(), packed.end());
  }
  return file;
}

Bytes packed(Packing packing, const Bytes& bytes) {
  Bytes out;
  EXPECT_TRUE(pack(packing, bytes, out));
  return out;
}

Bytes repeated(const Bytes& bytes, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

long childrenPeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tool = MAPEDIT_BINARY_DIR "/bin/mapedit-demo-snapshot";
    ASSERT_EQ(std::system(("'" + tool + "' '" + folder + "/demo.sna'").c_str()), 0);
    ASSERT_EQ(testing::runHeadless(folder, "LSQ", "", {"demo.sna", "demo.z80"}).exitCode, 0);
    demoZ80 = readFile(folder + "/demo.z80");
    ASSERT_GT(demoZ80.size(), 100u);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs the headless editor on `keys` with `files`, bounded in time.
  testing::RunResult run(const std::string& keys, const std::vector<std::string>& files) {
    writeFile(folder + "/keys", Bytes(keys.begin(), keys.end()));
    std::vector<std::string> args = {"--keys", "keys"};
    args.insert(args.end(), files.begin(), files.end());
    return testing::runProgram(folder, "bin/mapedit-headless", args, "timeout 20");
  }

  const std::string folder = testing::makeTempFolder();
  Bytes demoZ80;
};

TEST_F(HostileInput, IsRefusedAtOnceWithItsLine) {
  struct Case {
    const char* name;
    Bytes bytes;
    int exitCode;
    std::string reason;
  };
  const std::string pageShort = " snapshot holds fewer than 16,384 bytes (damaged or cut short).";
  const Bytes half(demoZ80.begin(), demoZ80.begin() + demoZ80.size() / 2);
  const Bytes gzipped = packed(Packing::Gzip, demoZ80);
  const Bytes bzipped = packed(Packing::Bzip2, demoZ80);
  // 32 streams of 45 MB of zeros each: 1.6 KB that unpack to 1.4 GB.
  const Bytes bomb = repeated(packed(Packing::Bzip2, Bytes(45'000'000, 0)), 32);
  ASSERT_LT(bomb.size(), 2000u);
  Bytes trailing = gzipped;
  trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
  const Case cases[] = {
      {"v2.z80", z80(2, 4, 100), 201, "RAM page 2 of the Z80" + pageShort},
      // Decoded into a buffer of 16,384 bytes, 84 of which the file never gave.
      {"v3.z80", z80(3, 8, 16300), 201, "RAM page 5 of the Z80" + pageShort},
      {"v3-empty.z80", z80(3, 5, 0), 201, "RAM page 0 of the Z80" + pageShort},
      {"short.szx", szx(2, 100), 201, "RAM page 2 of the SZX" + pageShort},
      {"cut.z80.gz", Bytes(gzipped.begin(), gzipped.begin() + gzipped.size() / 2), 201,
       "it is a damaged or cut-short gzip file."},
      {"cut.z80.bz2", Bytes(bzipped.begin(), bzipped.begin() + bzipped.size() / 2), 201,
       "it is a damaged or cut-short bzip2 file."},
      {"trailing.z80.gz", trailing, 201, "it is a damaged or cut-short gzip file."},
      {"bomb.z80.bz2", bomb, 200, "it is larger than any snapshot, packed or unpacked."},
      {"bomb.szx.gz", packed(Packing::Gzip, Bytes(20'000'000, 0)), 200,
       "it is larger than any snapshot, packed or unpacked."},
      {"twice.z80.gz", packed(Packing::Gzip, packed(Packing::Bzip2, demoZ80)), 200,
       "it is packed twice, as no snapshot is."},
      {"half.z80", half, 201,
       "it is no Z80 snapshot that libspectrum can read (damaged or cut "
       "short)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(folder + "/" + c.name, c.bytes);
    auto before = entriesOf(folder);
    before.insert("keys");
    for (const char* keys : {"LQ", "SQ"}) {
      const auto start = std::chrono::steady_clock::now();
      // "S" alone does nothing before a load; "LS" is refused at the load.
      const auto result = run(keys[0] == 'S' ? "LSQ" : keys, {c.name});
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_EQ(result.exitCode, c.exitCode);
      EXPECT_EQ(result.errors, "Cannot load " + std::string(c.name) + ": " + c.reason + "\n");
      EXPECT_EQ(entriesOf(folder), before) << "nothing is written";
      std::cout << c.name << ": refused in " << seconds << " s\n";
    }
  }
  // The bomb unpacked would take gigabytes.
  EXPECT_LT(childrenPeakKilobytes(), 400'000);
}

// Every page that reads whole loads, the same file packed too; and an SZX with a page twice,
// whose first copy libspectrum loses (suppressed in the sanitizer run as libspectrum's leak).
TEST_F(HostileInput, WholePagesStillLoad) {
  writeFile(folder + "/whole.z80", z80(3, 4, 0x4000));
  writeFile(folder + "/whole.szx", szx(2, 0x4000));
  writeFile(folder + "/whole.szx.bz2", packed(Packing::Bzip2, szx(2, 0x4000)));
  writeFile(folder + "/twice.szx", szx(2, 0x4000, {5, 5, 2, 0}));
  for (const char* name : {"whole.z80", "whole.szx", "whole.szx.bz2", "twice.szx"}) {
    const auto result = run("LQ", {name});
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.errors;
  }
}

// SNA keeps PC on the stack: with SP just above the block, or inside it, the two bytes that
// libspectrum writes below SP would land in the block. Such a save is refused; one with SP
// clear of it goes ahead.
TEST_F(HostileInput, ASaveThatWouldMoveBytesIntoTheBlockIsRefused) {
  struct Case {
    unsigned sp;
    bool refused;
  };
  const Case cases[] = {
      {0xC001, true}, {0x9BFF, true}, {0xA000, true}, {0x9BFD, false}, {0xC002, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sp);
    Bytes file = demoZ80;
    file[8] = static_cast<std::uint8_t>(c.sp);
    file[9] = static_cast<std::uint8_t>(c.sp >> 8);
    file[32] = 0xA5;  // PC 0x5AA5, bytes the block does not hold there
    file[33] = 0x5A;
    writeFile(folder + "/stack.z80", file);
    fs::remove(folder + "/out.sna");
    const auto result = run("LSQ", {"stack.z80", "out.sna"});
    if (c.refused) {
      EXPECT_EQ(result.exitCode, 203);
      EXPECT_EQ(result.errors,
                "Cannot save out.sna: SNA keeps the program counter on the stack, and with this "
                "snapshot's stack pointer that would change the game block; save as .z80 or "
                ".szx instead.\n");
      EXPECT_FALSE(fs::exists(folder + "/out.sna"));
    } else {
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      EXPECT_TRUE(fs::exists(folder + "/out.sna"));
    }
  }
}

// A key file that never ends (a pipe, a device) is typed as it comes; an events script, read
// whole, is refused once it is larger than any script.
TEST_F(HostileInput, EndlessKeyAndEventFiles) {
  struct Case {
    const char* option;
    const char* bytes;  // what the pipe gives before endless zeros
    int exitCode;
    std::string errors;
  };
  const Case cases[] = {
      {"--keys", "Q", 0, ""},
      {"--events", "key Q\n", 64, "mapedit-headless: pipe: larger than any events script (1 MB)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string pipe = folder + "/pipe";
    fs::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string feed = "{ (printf '" + std::string(c.bytes) +
                             "'; exec cat /dev/zero) > pipe 2>/dev/null & } ; timeout 10";
    const auto result =
        testing::runProgram(folder, "bin/mapedit-headless", {c.option, "pipe"}, feed);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.errors, c.errors);
  }
  EXPECT_LT(childrenPeakKilobytes(), 400'000);
}

// What an error line echoes of a hostile name or script is shown escaped, by every program.
TEST_F(HostileInput, ErrorLinesShowControlBytesEscaped) {
  writeFile(folder + "/script", {'k', 'e', 'y', ' ', 0x1B, '[', '2', 'J', '\n'});
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string errors;
  };
  const Case cases[] = {
      {"bin/mapedit-headless",
       {"--events", "script"},
       "mapedit-headless: script: line 1: no such key: \\x1b[2J\n"},
      {"bin/mapedit-headless",
       {"--keys", "keys", "a\x1b[2J.z80"},
       "Runtime error 2 at open a\\x1b[2J.z80.\n"},
      {"bin/mapedit-headless",
       {"--keys", "keys", "demo.sna", "b\x9b.tap"},
       "mapedit-headless: the ending of b\\x9b.tap names no snapshot format that a save writes "
       "(.sna, .z80 or .szx, also packed as .gz or .bz2)\n"},
      {"bin/mapedit-diff",
       {"demo.sna", "c\x07"},
       "mapedit-diff: cannot open c\\x07: No such file or directory\n"},
      {"bin/mapedit-map", {"d\x1b.sna", "d.png"}, "Runtime error 2 at open d\\x1b.sna.\n"},
      {"bin/mapedit-export", {"e\x1b.sna", "e.csv"}, "Runtime error 2 at open e\\x1b.sna.\n"},
      {"bin/mapedit-import",
       {"demo.sna", "m.csv", "f\x1b.tap"},
       "mapedit-import: the ending of f\\x1b.tap names no snapshot format that a save writes "
       "(.sna, .z80 or .szx, also packed as .gz or .bz2)\n"},
  };
  writeFile(folder + "/keys", {'L', 'Q'});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errors);
    EXPECT_EQ(testing::runProgram(folder, c.program, c.args).errors, c.errors);
  }
}

// A packed OUTPUT is written packed, so that OUTPUT = INPUT loads again; the editor's own SNA
// path packs too.
TEST_F(HostileInput, PackedOutputsRoundTrip) {
  struct Case {
    const char* input;
    Bytes bytes;
    const char* output;
    Packing packing;
  };
  const Bytes demoSna = readFile(folder + "/demo.sna");
  const Case cases[] = {
      {"game.z80.gz", packed(Packing::Gzip, demoZ80), "game.z80.gz", Packing::Gzip},
      {"game.z80.bz2", packed(Packing::Bzip2, demoZ80), "game.z80.bz2", Packing::Bzip2},
      {"d1.sna", demoSna, "d2.sna.gz", Packing::Gzip},
      {"game.sna.bz2", packed(Packing::Bzip2, demoSna), "out.szx.gz", Packing::Gzip},
  };
  // Start cell made Mountains with a tunnel.
  const std::string edit = "LEYW\x1bSQ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    writeFile(folder + "/" + c.input, c.bytes);
    auto result = run(edit, {c.input, c.output});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const Bytes saved = readFile(folder + "/" + c.output);
    EXPECT_EQ(packingOf(saved.data(), saved.size()), c.packing);
    result = testing::runProgram(folder, "bin/mapedit-diff", {"demo.sna", c.output});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output.substr(0, 54),
              "cell 4,94: Plains -> Mountains [tunnel] (0x00 -> 0x81)");
    // Loaded again from what was saved, and saved over itself: the cell is Plains again.
    result = run("LECW\x1bSQ", {c.output, c.output});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    result = testing::runProgram(folder, "bin/mapedit-diff", {"demo.sna", c.output});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
  }
}

}  // namespace
}  // namespace mapedit
