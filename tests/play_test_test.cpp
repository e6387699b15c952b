// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/config.h"
#include "display/run_blocking.h"
#include "editor/command_words.h"
#include "editor/play_test.h"
#include "hosts/support/child_processes.h"
#include "tests/edit_fixture.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

using Words = std::vector<std::string>;

// Unquoted blanks part the words and adjoining quoted pieces join, so a'b'"c" gives abc. Shell
// operators such as ; and $( come through as plain text.
TEST(CommandWords, SplitAsAShellSplitsWithoutExpandingAnything) {
  struct Case {
    std::string_view line;
    // Empty when the line cannot be split, as with an open quote or a lone backslash at its end.
    // That differs from a list of no words, which the empty line gives.
    std::optional<Words> words;
  };
  // In double quotes a backslash goes before a quote or a dollar but stays before d. Before a line
  // end it vanishes along with the line end, except in single quotes, where both stay. Single
  // quotes know no escape: in 'it\'s the second quote closes after the backslash, and the s joins
  // on to give it\s.
  const Case cases[] = {
      {"  fuse-sdl\t--no-sound  ", Words{"fuse-sdl", "--no-sound"}},
      {"emu 'two words' \"a \\\"b\\\" \\$c \\d\"", Words{"emu", "two words", "a \"b\" $c \\d"}},
      {"emu '' \"\" x\\ y a'b'\"c\"", Words{"emu", "", "", "x y", "abc"}},
      {"emu \"a\\\nb\" c\\\nd '\\\n'", Words{"emu", "ab", "cd", "\\\n"}},
      {"emu $(touch x) `y` ; | > *", Words{"emu", "$(touch", "x)", "`y`", ";", "|", ">", "*"}},
      {"emu 'it\\'s", Words{"emu", "it\\s"}},
      {"emu \"open", std::nullopt},
      {"emu trailing\\", std::nullopt},
      {"", Words{}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandWords(c.line), c.words) << c.line;
}

// The file takes the place of {} wherever that stands, within a word too, and goes last when the
// line has none. The ROM option goes straight after the program, ahead of the line's own
// arguments.
TEST(EmulatorWords, PutTheFileWhereTheLineSaysAndFuseGetsAFreeRom) {
  const FuseRoms none{false, ""};
  // With the flag false and a path known, Fuse gets --rom-48. The flag set, or an empty path,
  // leaves the line without it.
  const FuseRoms freeOnly{false, "/roms/free.rom"};
  const FuseRoms original{true, "/roms/free.rom"};
  // The blank, dollar, semicolon and quote must all survive in one word. Put into the line before
  // it is split, this name would break at the blank and open a quote.
  const std::string file = "/run/a b/$x;'-playtest.sna";
  struct Case {
    std::string_view line;
    FuseRoms roms;
    std::optional<Words> words;
  };
  // Fuse is known by the last part of the path, so /usr/bin/fuse counts and fusebox does not. A
  // --rom-48 already in the line is kept and no second one is added. A line of blanks gives no
  // command at all, although splitting an empty line succeeds with an empty list.
  const Case cases[] = {
      {"emu --fast", freeOnly, Words{"emu", "--fast", file}},
      {"emu --snapshot={} -x", freeOnly, Words{"emu", "--snapshot=" + file, "-x"}},
      {"emu {} {}", none, Words{"emu", file, file}},
      {"fuse-sdl", freeOnly, Words{"fuse-sdl", "--rom-48", "/roms/free.rom", file}},
      {"/usr/bin/fuse --no-sound {}", freeOnly,
       Words{"/usr/bin/fuse", "--rom-48", "/roms/free.rom", "--no-sound", file}},
      {"fuse-gtk", original, Words{"fuse-gtk", file}},
      {"fuse-sdl", none, Words{"fuse-sdl", file}},
      {"fuse-sdl --rom-48 mine.rom", freeOnly, Words{"fuse-sdl", "--rom-48", "mine.rom", file}},
      {"fusebox", freeOnly, Words{"fusebox", file}},
      {"emu 'open", freeOnly, std::nullopt},
      {"   ", freeOnly, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(emulatorWords(c.line, file, c.roms), c.words) << c.line;
}

TEST(Config, ReadsKeyValueLines) {
  // The literals join into one text. Its last line has no line end and must still be read, as it
  // holds the value that wins for "other".
  const Config config = Config::parse(
      "# the emulator\n"
      "  emulator =  fuse-sdl --no-sound {}  \r\n"
      "no equals sign here\n"
      " = no key\n"
      "empty =\n"
      "other=a=b\n"
      "#emulator = commented out\n"
      "other = later wins");
  // Blanks around the value and the carriage return are cut, while those between its words stay.
  EXPECT_EQ(config.value("emulator"), "fuse-sdl --no-sound {}");
  EXPECT_EQ(config.value("other"), "later wins");
  EXPECT_EQ(config.value("empty"), "");
  // A key that is absent reads the same as one set to nothing, so callers cannot tell the two
  // apart.
  EXPECT_EQ(config.value("missing"), "");

  // An absolute configuration folder is used as given. Null, empty and relative ones all fall back
  // to .config in the home folder.
  EXPECT_EQ(Config::path("/x/conf", "/home/u"), "/x/conf/mapedit/mapedit.conf");
  EXPECT_EQ(Config::path(nullptr, "/home/u"), "/home/u/.config/mapedit/mapedit.conf");
  EXPECT_EQ(Config::path("", "/home/u"), "/home/u/.config/mapedit/mapedit.conf");
  EXPECT_EQ(Config::path("relative", "/home/u"), "/home/u/.config/mapedit/mapedit.conf");
}

TEST(Config, TheUsersFileThenTheSystemsInOrder) {
  using Paths = std::vector<std::string>;
  const std::string user = "/home/u/.config/mapedit/mapedit.conf";
  // Null and empty system lists both mean /etc/xdg.
  EXPECT_EQ(Config::paths(nullptr, "/home/u", nullptr),
            (Paths{user, "/etc/xdg/mapedit/mapedit.conf"}));
  EXPECT_EQ(Config::paths(nullptr, "/home/u", ""), (Paths{user, "/etc/xdg/mapedit/mapedit.conf"}));
  // Of the four entries between the colons the relative and the empty one are dropped, which
  // leaves /a and /b in their order.
  EXPECT_EQ(
      Config::paths("/x", "/home/u", "/a:relative::/b"),
      (Paths{"/x/mapedit/mapedit.conf", "/a/mapedit/mapedit.conf", "/b/mapedit/mapedit.conf"}));
}

// The files are written from the last place searched to the first, so each new one has to take
// over from the one before.
TEST(Config, ReadsTheFirstFileThere) {
  const std::string root = testing::makeTempFolder();
  const std::string home = root + "/home", first = root + "/first", second = root + "/second";
  // The folders must be there beforehand, since opening an ofstream creates a file but no folder.
  for (const std::string& folder : {home, first, second})
    std::filesystem::create_directories(folder + "/mapedit");
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (root + "/none:" + first + ":" + second).c_str(), 1);
  // The folders exist but hold no file yet, and root/none does not exist at all. Neither may stop
  // the search or raise an error.
  EXPECT_EQ(Config::read().value("emulator"), "");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read.
  std::ofstream(second + "/mapedit/mapedit.conf") << "emulator = second {}\n";
  EXPECT_EQ(Config::read().value("emulator"), "second {}");
  std::ofstream(first + "/mapedit/mapedit.conf") << "emulator = first {}\n";
  EXPECT_EQ(Config::read().value("emulator"), "first {}");
  // The user's file wins whole, even when it sets nothing.
  std::ofstream(home + "/mapedit/mapedit.conf") << "# none\n";
  EXPECT_EQ(Config::read().value("emulator"), "");
  std::ofstream(home + "/mapedit/mapedit.conf") << "emulator = emu {}\n";
  EXPECT_EQ(Config::read().value("emulator"), "emu {}");
  ::unsetenv("XDG_CONFIG_DIRS");
  std::filesystem::remove_all(root);
}

// An ended child keeps its /proc entry until its parent has waited for it, so this is true once
// the process is reaped, not merely finished.
bool processGone(pid_t pid) {
  return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

// Up to five seconds for `done`.
template <class Done>
bool eventually(Done done) {
  // 500 waits of 10 ms make the five seconds, plus whatever `done` itself takes. `done` is asked
  // again after the loop, so it must bear being called after it has once been true.
  for (int i = 0; i < 500 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

// A loaded editor's block and names, a private runtime folder, and emulators made of small
// scripts that note their process id and arguments in the record folder.
struct PlayTestFixture : ::testing::Test {
  // Declared ahead of runtime and record, which are built from it in order of declaration.
  std::string folder = testing::makeTempFolder();
  std::string runtime = folder + "/runtime";
  std::string record = folder + "/record";
  // Belongs to the fixture so that it outlives the PlayTest objects, which hold a pointer to it
  // and end within the tests.
  ChildProcesses children;
  GameBlock block;
  SnapshotStore snapshots;
  // Taken before a test narrows PATH, for TearDown to put back.
  std::string path = std::getenv("PATH");

  void SetUp() override {
    std::filesystem::create_directory(runtime);
    std::filesystem::create_directory(record);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::unsetenv("MAPEDIT_EMULATOR");
    // A failure here skips the test's body, but TearDown still runs and removes the folder.
    ASSERT_EQ(testing::runProgram(folder, "bin/mapedit-demo-snapshot", {"d1.sna"}).exitCode, 0);
    // The first name is read and the second is where save writes. The tests look for d2.sna to see
    // that a play-test does not write it.
    snapshots.names = {folder + "/d1.sna", folder + "/d2.sna"};
    snapshots.load(block);
    // Changes the block after loading, so that it differs from d1.sna. A play-test that merely
    // copied the file on disk would then be found out.
    block.bytes[mapCellOffset(5, 95)] ^= 0x03;
    // $R reaches the script through the environment, and $1 is the snapshot when the line has no
    // other arguments.
    script("copy.sh",
           "echo $$ >\"$R/pid\"; for a; do echo \"$a\"; done >\"$R/args\"; cp \"$1\" \"$R/copy\"");
    script("fail.sh", "echo $$ >\"$R/pid\"; exit 3");
    // exec keeps the recorded process id for sleep itself. Without it a signal would end the shell
    // and leave sleep running.
    script("stay.sh", "echo $$ >\"$R/pid\"; exec sleep 30");
    ::setenv("R", record.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", path.c_str(), 1);
    std::filesystem::remove_all(folder);
  }

  void script(const std::string& name, const std::string& body) {
    std::ofstream(folder + "/" + name) << "#!/bin/sh\n" << body << "\n";
    ::chmod((folder + "/" + name).c_str(), 0755);
  }
  pid_t recordedPid() {
    // The shell creates the file before echo fills it, so waiting for mere existence could read
    // nothing. The error code keeps a file not yet there from throwing.
    eventually([&] {
      std::error_code error;
      const auto size = std::filesystem::file_size(record + "/pid", error);
      return !error && size > 0;
    });
    std::ifstream in(record + "/pid");
    // Stays 0 if no id turned up in time.
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  bool runtimeEmpty() { return testing::entriesOf(runtime).empty(); }
};

// The copy outlives the program started, which may be a launcher that hands it on and ends.
TEST_F(PlayTestFixture, StartsTheEmulatorOnACopyAsSWouldWriteIt) {
  ::setenv("MAPEDIT_EMULATOR", (folder + "/copy.sh").c_str(), 1);
  {
    // The inner block ends this object before the checks below, as the copy should go with it and
    // not with the program.
    PlayTest playTest;
    playTest.launcher = &children;
    EXPECT_EQ(playTest.start(block, snapshots), EmulatorStartedText);
    // The script writes its id first and copies last, so once it is gone the args and copy files
    // are complete.
    EXPECT_TRUE(eventually([&] { return processGone(recordedPid()); })) << "not reaped";
    EXPECT_EQ(testing::entriesOf(runtime).size(), 1u) << "the copy went with the program";
  }
  EXPECT_TRUE(runtimeEmpty()) << "the copy stayed after the editor";
  EXPECT_FALSE(std::filesystem::exists(folder + "/d2.sna"));

  // An ordinary save made afterwards gives the bytes that the emulator's copy must match.
  snapshots.save(block);
  EXPECT_EQ(testing::readFile(record + "/copy"), testing::readFile(folder + "/d2.sna"));
  std::ifstream args(record + "/args");
  // The script notes one argument to a line, and the snapshot's path is the first here. Its file
  // name comes from the input's: d1.sna gives d1-playtest.sna.
  std::string copyName;
  std::getline(args, copyName);
  EXPECT_TRUE(copyName.starts_with(runtime + "/mapedit-playtest-")) << copyName;
  EXPECT_TRUE(copyName.ends_with("/d1-playtest.sna")) << copyName;
}

TEST_F(PlayTestFixture, SaysWhatWentWrongAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::string emulator;  // MAPEDIT_EMULATOR; empty leaves it unset
    std::string configured;
    std::string runtimeDir;
    std::string message;
  };
  const std::string missing = folder + "/no/such/folder";
  const Case cases[] = {
      {"none set or found", "", "", runtime, std::string(NoEmulatorShortText)},
      {"fails at once", folder + "/fail.sh", "", runtime, std::string(EmulatorFailedText) + "3"},
      {"not there", folder + "/nothing.sh", "", runtime, std::string(EmulatorNotStartedText)},
      {"open quote", "", folder + "/copy.sh 'x", runtime, std::string(BadEmulatorLineText)},
      {"no private folder", "", folder + "/copy.sh", missing,
       "Runtime error 2 at create " + missing + "/mapedit-playtest."},
  };
  // Nothing on the PATH: no Fuse to fall back on.
  ::setenv("PATH", (folder + "/record").c_str(), 1);
  for (const Case& c : cases) {
    // An empty variable is removed rather than set to nothing, so that the configured line is what
    // counts.
    if (c.emulator.empty())
      ::unsetenv("MAPEDIT_EMULATOR");
    else
      ::setenv("MAPEDIT_EMULATOR", c.emulator.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", c.runtimeDir.c_str(), 1);
    PlayTest playTest;
    playTest.launcher = &children;
    playTest.configuredEmulator = [&] { return c.configured; };
    EXPECT_EQ(playTest.start(block, snapshots), c.message) << c.name;
    // Checked while playTest still lives, so the failed start must have cleared its own copy.
    // After a successful start the copy stays until the object ends.
    EXPECT_TRUE(runtimeEmpty()) << c.name;
  }
  // The id is from fail.sh. Its commands are built into the shell, so the narrowed PATH does not
  // hinder it.
  EXPECT_TRUE(eventually([&] { return processGone(recordedPid()); })) << "not reaped";
  EXPECT_FALSE(std::filesystem::exists(folder + "/d2.sna"));
}

// With no emulator the message names the package to install and the file to set one in, "~"
// for the home folder, the path on a row of its own; a path too long for the screen goes to the
// error stream alone, where the whole path always goes.
TEST_F(PlayTestFixture, NoEmulatorNamesThePackageAndTheConfigurationFile) {
  struct Case {
    std::string home, configFile, shown;
  };
  // 61 characters here and 21 for the rest make a path of 82. In the table, /home/uv begins with
  // /home/u but is another folder, so it must not be shortened to "~".
  const std::string longFolder = "/" + std::string(60, 'f');
  const Case cases[] = {
      {"/home/u", "/home/u/.config/mapedit/mapedit.conf", "~/.config/mapedit/mapedit.conf"},
      {"/home/u", "/etc/conf/mapedit/mapedit.conf", "/etc/conf/mapedit/mapedit.conf"},
      {"/home/u", "/home/uv/mapedit/mapedit.conf", "/home/uv/mapedit/mapedit.conf"},
      {"/home/u", longFolder + "/mapedit/mapedit.conf", ""},
  };
  ::setenv("PATH", record.c_str(), 1);
  for (const Case& c : cases) {
    ::setenv("HOME", c.home.c_str(), 1);
    std::ostringstream errors;
    snapshots.notices = &errors;
    PlayTest playTest;
    playTest.launcher = &children;
    playTest.configFile = c.configFile;
    EXPECT_EQ(playTest.start(block, snapshots), c.shown.empty()
                                                    ? std::string(NoEmulatorShortText)
                                                    : std::string(NoEmulatorText) + "\n" + c.shown);
    EXPECT_NE(errors.str().find("install fuse-emulator-sdl"), std::string::npos) << errors.str();
    // The stream gets the path in full, without "~", even where the screen shows it shortened.
    EXPECT_NE(errors.str().find(c.configFile + "\n"), std::string::npos) << errors.str();
  }
}

// Fuse is not started on a 128K snapshot when it has no 128K ROM (it would run the 48K one and
// show nothing of the map), unless the line names one; a 48K snapshot starts as before.
TEST_F(PlayTestFixture, A128kSnapshotNeedsFusesTwoRoms) {
  // The demo as a 128K SNA: page 0 at 0xC000, then the five other pages.
  const std::string big = folder + "/big.sna";
  {
    // Four zero bytes and 5 * 16384 = 81920 more follow the demo. The inner block closes the file
    // before it is used.
    std::ofstream out(big, std::ios::binary);
    const std::vector<std::uint8_t> demo = testing::readFile(folder + "/d1.sna");
    out.write(reinterpret_cast<const char*>(demo.data()),
              static_cast<std::streamsize>(demo.size()));
    out << std::string(4, '\0') << std::string(5 * 0x4000, '\x55');
  }
  // The script bears Fuse's name because the ROM check goes by the program's name. copy.sh starts
  // on the same 128K file without any ROM.
  script("fuse-sdl", "echo $$ >\"$R/pid\"");
  struct Case {
    const char* name;
    std::string input, line;
    bool has128k;
    std::string_view message;
  };
  // Naming a single Pentagon ROM is enough, also in the form with an equals sign, while
  // --rom-beta128 does not count.
  const Case cases[] = {
      {"128K, no ROM", big, folder + "/fuse-sdl", false, No128kRomText},
      {"128K, ROMs there", big, folder + "/fuse-sdl", true, EmulatorStartedText},
      {"128K, ROM given", big, folder + "/fuse-sdl --rom-128-0 a --rom-128-1 b", false,
       EmulatorStartedText},
      {"128K, a Pentagon ROM given", big, folder + "/fuse-sdl --rom-pentagon-0=p0", false,
       EmulatorStartedText},
      {"128K, another ROM given", big, folder + "/fuse-sdl --rom-beta128 b", false, No128kRomText},
      {"128K, not Fuse", big, folder + "/copy.sh", false, EmulatorStartedText},
      {"48K, no ROM", folder + "/d1.sna", folder + "/fuse-sdl", false, EmulatorStartedText},
  };
  for (const Case& c : cases) {
    ::setenv("MAPEDIT_EMULATOR", c.line.c_str(), 1);
    // The block is not loaded again, so the first and last rows differ in the input's name alone.
    // It is that file which settles whether the snapshot is 128K.
    snapshots.names = {c.input, folder + "/out.sna"};
    PlayTest playTest;
    playTest.launcher = &children;
    playTest.fuseRoms = [&] { return FuseRoms{false, "", c.has128k}; };
    EXPECT_EQ(playTest.start(block, snapshots), c.message) << c.name;
    if (c.message == No128kRomText) {
      EXPECT_TRUE(runtimeEmpty()) << c.name;
    }
  }
}

TEST_F(PlayTestFixture, EmulatorsStillRunningLoseTheirCopyWhenTheEditorEnds) {
  ::setenv("MAPEDIT_EMULATOR", (folder + "/stay.sh").c_str(), 1);
  pid_t first = 0;
  {
    PlayTest playTest;
    playTest.launcher = &children;
    EXPECT_EQ(playTest.start(block, snapshots), EmulatorStartedText);
    first = recordedPid();
    // Clears the first id, so that the next recordedPid waits for the second script to write its
    // own.
    std::filesystem::remove(record + "/pid");
    // A second play-test while the first runs starts another.
    EXPECT_EQ(playTest.start(block, snapshots), EmulatorStartedText);
    EXPECT_EQ(testing::entriesOf(runtime).size(), 2u);
  }
  const pid_t second = recordedPid();
  EXPECT_NE(first, second);
  EXPECT_TRUE(runtimeEmpty());
  for (const pid_t pid : {first, second}) {
    // sleep runs for 30 seconds, so both must still be there. The test then ends them itself to
    // leave no process behind.
    EXPECT_FALSE(processGone(pid)) << "the emulator was ended with the editor";
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(eventually([&] { return processGone(pid); })) << "not reaped";
  }
}

// What killed editors left: the user's own folders of a day and more go, whatever is in them;
// nothing else does, and no link is followed.
TEST_F(PlayTestFixture, StaleCopiesOfKilledEditorsGoAtStart) {
  namespace fs = std::filesystem;
  const std::string elsewhere = folder + "/elsewhere";
  fs::create_directory(elsewhere);
  std::ofstream(elsewhere + "/keep") << "x";
  struct Case {
    std::string name;
    enum { Folder, File, Link } kind;
    // 25 and 23 hours lie on either side of the one-day limit.
    int hoursOld;
    bool removed;
  };
  const Case cases[] = {
      {"mapedit-playtest-old", Case::Folder, 25, true},
      {"mapedit-playtest-new", Case::Folder, 23, false},
      {"mapedit-playtest-file", Case::File, 48, false},
      {"mapedit-playtest-link", Case::Link, 48, false},
      {"other-old", Case::Folder, 48, false},
  };
  const auto now = fs::file_time_type::clock::now();
  for (const Case& c : cases) {
    const std::string path = runtime + "/" + c.name;
    if (c.kind == Case::Folder) {
      // The inner folder and the file make sure that removal copes with a folder that is not
      // empty.
      fs::create_directories(path + "/inner");
      std::ofstream(path + "/d1-playtest.sna") << "x";
    } else if (c.kind == Case::File) {
      std::ofstream(path) << "x";
    } else {
      fs::create_directory_symlink(elsewhere, path);
    }
    // Set last, as creating entries in a folder renews its time. Links are left out because this
    // call follows them and would age the folder they name.
    if (c.kind != Case::Link) fs::last_write_time(path, now - std::chrono::hours(c.hoursOld));
  }
  // The link's own time, as the folder it names is new.
  const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 48 * 3600, 0}};
  ::utimensat(AT_FDCWD, (runtime + "/mapedit-playtest-link").c_str(), old, AT_SYMLINK_NOFOLLOW);

  PlayTest::removeStaleCopies();
  // The link's own status is asked for, so the link counts as present whatever it points to.
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(fs::symlink_status(runtime + "/" + c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(elsewhere + "/keep"));
}

TEST(PlayTest, NeedsAHostWithProcesses) {
  // No launcher is set, which is how a host without processes shows itself to start.
  PlayTest playTest;
  EXPECT_EQ(playTest.start(GameBlock{}, SnapshotStore{}), NeedsDesktopText);
}

}  // namespace
}  // namespace mapedit

namespace mapedit {
namespace {

// The message stays until the next key, which is then handled as usual; the screen ends as
// though the play-test had not been.
TEST(PlayTestKey, ShowsItsMessageUntilTheNextKey) {
  testing::EditFixture shown, dismissed, without;
  shown.edit("X");
  EXPECT_GT(shown.count(LightMagenta, 327, 305, 638, 479), 0);
  dismissed.edit("X" + std::string(testing::Right));
  without.edit(testing::Right);
  int differ = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) differ += dismissed.pixel(x, y) != without.pixel(x, y);
  // Equal pixels show that the message was wiped without a trace and that Right still did its
  // work. Had the key been used up by closing the message, the cursor check below would differ
  // too.
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(dismissed->cursor.x, without->cursor.x);

  testing::EditFixture menu;
  // X is the one key given. A ProgramEnd thrown out of the menu is caught, so that the picture
  // drawn up to then can be examined.
  menu.keys.add("X");
  try {
    runBlocking((*menu).graphics, (*menu).mainMenu());
  } catch (const ProgramEnd&) {
  }
  EXPECT_GT(menu.count(LightRed, 0, 278, 639, 296), 0);
}

}  // namespace
}  // namespace mapedit
