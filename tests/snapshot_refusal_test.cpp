// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::entriesOf;
using testing::readFile;
using testing::writeFile;

// Copies the characters without a terminating zero, so the length of the result is the length of
// the text.
Bytes text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// An SZX file of a 16K machine: RAM page 5 and nothing else.
Bytes sixteenKSzx() {
  // An SZX file opens with its four-letter mark, the version and the machine; blocks follow, each
  // an id, a 32-bit size and that many bytes.
  Bytes bytes = text("ZXST");
  bytes.insert(bytes.end(), {1, 4, 0 /* 16K */, 0});
  // The block's payload is two bytes of flags, the page number and 16384 bytes of memory: 16387 or
  // 0x4003, which the loop below writes low byte first as 03 40 00 00.
  const std::uint32_t size = 3 + 0x4000;
  bytes.insert(bytes.end(), {'R', 'A', 'M', 'P'});
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  bytes.insert(bytes.end(), {0, 0, 5});
  bytes.resize(bytes.size() + 0x4000, 0);
  return bytes;
}

// A tape image: one standard header block.
Bytes tapeImage() {
  // A length word of 19, the flag byte 0 and the type byte 0. The 19 counts the flag, 17 header
  // bytes (type, ten letters of name, three words) and the checksum, so the name must stay padded
  // to ten characters.
  Bytes bytes = {19, 0, 0, 0};
  const Bytes name = text("MARCHES   ");
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.insert(bytes.end(), {0x10, 0, 10, 0, 0x10, 0});
  std::uint8_t check = 0;
  // The checksum is the XOR of what follows the length word, hence the start at 2.
  for (std::size_t i = 2; i < bytes.size(); ++i) check ^= bytes[i];
  bytes.push_back(check);
  return bytes;
}

// Each test gets a folder that holds only demo.sna, and keeps a valid Z80 file in memory to cut
// pieces from.
class SnapshotRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tool = MAPEDIT_BINARY_DIR "/bin/mapedit-demo-snapshot";
    ASSERT_EQ(std::system(("'" + tool + "' '" + folder + "/demo.sna'").c_str()), 0);
    // The editor itself turns the demo snapshot into a Z80 file.
    ASSERT_EQ(testing::runHeadless(folder, "LSQ", "", {"demo.sna", "demo.z80"}).exitCode, 0);
    demoZ80 = readFile(folder + "/demo.z80");
    // The damaged case takes the first 40 bytes, which must exist and must be less than the whole
    // file.
    ASSERT_GT(demoZ80.size(), 100u);
    fs::remove(folder + "/demo.z80");
  }
  void TearDown() override { fs::remove_all(folder); }

  const std::string folder = testing::makeTempFolder();
  Bytes demoZ80;
};

// What "L" makes of files that are no snapshot it can use: one line naming the file and the
// reason, an exit code of its own or the system's error number, nothing written, no wait.
TEST_F(SnapshotRefusal, NoSnapshotIsLoaded) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    int exitCode;
    std::string message;
  };
  // The inner function keeps its own copy of the bytes, since it runs long after the argument is
  // gone.
  const auto bytes = [](Bytes b) { return [b](const std::string& p) { writeFile(p, b); }; };
  const Case cases[] = {
      {"game.tap", bytes(tapeImage()), 200,
       "Cannot load game.tap: it is a tape image, not a snapshot."},
      {"notes.txt", bytes(text("a note\n")), 200,
       "Cannot load notes.txt: libspectrum knows no snapshot format like it."},
      {"cut.z80", bytes(Bytes(demoZ80.begin(), demoZ80.begin() + 40)), 201,
       "Cannot load cut.z80: it is no Z80 snapshot that libspectrum can read (damaged or cut "
       "short)."},
      {"empty.szx", bytes({}), 201,
       "Cannot load empty.szx: it is no SZX snapshot that libspectrum can read (damaged or cut "
       "short)."},
      {"small.szx", bytes(sixteenKSzx()), 202,
       "Cannot load small.szx: its machine (Spectrum 16K) has no RAM page 2, where the map is "
       "kept."},
      {"none.z80", [](const std::string&) {}, 2, "Runtime error 2 at open none.z80."},
      {"folder.z80", [](const std::string& p) { fs::create_directory(p); }, 21,
       "Runtime error 21 at read folder.z80."},
      {"pipe.z80", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, 22,
       "Runtime error 22 at open pipe.z80."},
      {"pipe.sna", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, 22,
       "Runtime error 22 at open pipe.sna."},
      {"device.z80", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, 22,
       "Runtime error 22 at open device.z80."},
      {"socket.z80",
       [](const std::string& p) {
         // Binding creates the socket's entry in the folder, and closing the handle leaves it
         // there for the program to find.
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // One byte less than the field is copied, so the zeroed address keeps its terminating
         // zero.
         p.copy(address.sun_path, sizeof address.sun_path - 1);
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(s);
       },
       22, "Runtime error 22 at open socket.z80."},
  };
  writeFile(folder + "/keys", text("LQ"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = folder + "/" + c.name;
    c.make(input);
    // Listed after the case's file and the keys file are made, so that only what the program
    // itself adds or removes shows.
    const auto before = entriesOf(folder);
    // A wait on the input would end in the timeout's exit code.
    const auto run = testing::runProgram(folder, "bin/mapedit-headless", {"--keys", "keys", c.name},
                                         "timeout 20");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.errors, c.message + "\n");
    EXPECT_EQ(entriesOf(folder), before) << "nothing is written";
    // For the link to the device this removes the link and not its target; where no file was made
    // it does nothing.
    fs::remove_all(input);
  }
}

// An SZX file with an Interface 2 cartridge chunk: its ROM is 16 KB deflated, `packed`.
Bytes withCartridge(Bytes szx, const Bytes& packed) {
  const auto dword = [&szx](std::size_t n) {
    for (int i = 0; i < 4; ++i) szx.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  };
  szx.insert(szx.end(), {'I', 'F', '2', 'R'});
  dword(4 + packed.size());
  dword(packed.size());
  szx.insert(szx.end(), packed.begin(), packed.end());
  return szx;
}

// libspectrum keeps a cartridge ROM that inflates short as it came, and its writer would copy a
// whole ROM from it: such a file is refused as it loads.
TEST_F(SnapshotRefusal, ShortCartridgeRomIsRefusedAtLoad) {
  ASSERT_EQ(testing::runHeadless(folder, "LSQ", "", {"demo.sna", "demo.szx"}).exitCode, 0);
  const Bytes szx = readFile(folder + "/demo.szx");
  struct Case {
    const char* name;
    Bytes packed;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      // 16,384 bytes of 0x11.
      {"whole.szx",
       {120, 218, 237, 193, 49, 1, 0, 0, 0, 194, 160, 12, 235, 95, 214, 24, 62, 64,  1,  0,
        0,   0,   0,   0,   0,  0, 0, 0, 0, 0,   0,   0,  0,   0,  111, 3,  88, 150, 64, 61},
       0,
       ""},
      // 100 bytes of 0x11.
      {"short.szx",
       {120, 156, 19, 20, 164, 61, 0, 0, 79, 205, 6, 165},
       201,
       "Cannot load short.szx: its Interface 2 cartridge ROM holds fewer than 16,384 bytes "
       "(damaged or cut short).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(folder + "/" + c.name, withCartridge(szx, c.packed));
    const auto run = testing::runHeadless(folder, "LSQ", "", {c.name, "out.szx"});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.errors, c.message);
    EXPECT_EQ(fs::exists(folder + "/out.szx"), c.exitCode == 0);
    fs::remove(folder + "/out.szx");
  }
}

}  // namespace
}  // namespace mapedit
