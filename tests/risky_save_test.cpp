// SPDX-License-Identifier: GPL-3.0-or-later
// Saves where things go wrong around the file: written in place under a file-size limit, links
// planted in a shared folder, the program killed at every step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/file_layer.h"
#include "gamedata/game_model.h"
#include "gamedata/program_end.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::readFile;
using testing::writeFile;

constexpr uid_t Nobody = 65534;
constexpr uid_t SomeoneElse = 4321;

Bytes pattern(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return bytes;
}

// Where the editor runs as `nobody`: `words` go before `program`, a copy of it that nobody may
// reach, since the build folder may lie in one that only root can enter (such as /root).
struct AsNobody {
  std::string words;
  std::string program;
  bool possible() const { return !words.empty(); }
};

// The sanitizer run's options, with their suppressions file copied into `folder` for the
// same reason.
std::string leakOptionsIn(const std::string& folder) {
  const char* options = std::getenv("LSAN_OPTIONS");
  std::string value = options ? options : "";
  const std::string key = "suppressions=";
  const auto at = value.find(key);
  if (at == std::string::npos) return value;
  const auto from = at + key.size();
  const auto end = value.find(':', from);
  const std::string copy = folder + "/lsan.supp";
  fs::copy_file(value.substr(from, end == std::string::npos ? end : end - from), copy,
                fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms(0644));
  return value.replace(from, end == std::string::npos ? end : end - from, copy);
}

ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class RiskySave : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& folder : folders_) fs::remove_all(folder);
  }
  // A new folder with the given mode (others may need to get in).
  std::string folder(fs::perms mode = fs::perms(0755)) {
    folders_.push_back(testing::makeTempFolder());
    fs::permissions(folders_.back(), mode);
    return folders_.back();
  }
  // Nothing possible when this run cannot (not root, or no setpriv).
  AsNobody asNobody() {
    if (geteuid() != 0) return {};
    const std::string where = folder();
    AsNobody nobody;
    nobody.program = where + "/mapedit-headless";
    fs::copy_file(MAPEDIT_BINARY_DIR "/bin/mapedit-headless", nobody.program);
    fs::permissions(nobody.program, fs::perms(0755));
    const std::string words = "env LSAN_OPTIONS='" + leakOptionsIn(where) +
                              "' setpriv --reuid=65534 --regid=65534 --clear-groups";
    if (std::system((words + " test -x '" + nobody.program + "' 2>/dev/null").c_str()) == 0)
      nobody.words = words;
    return nobody;
  }

  const Bytes input = pattern(49179, 1);
  const Bytes older = pattern(49179, 2);

 private:
  std::vector<std::string> folders_;
};

// The folder takes no new file from `nobody`, but d2.sna is theirs: it is written in place. A
// failure half way, here a file-size limit below the first changed byte, leaves every old byte.
TEST_F(RiskySave, InPlaceAFailureLeavesTheOldFileWhole) {
  const AsNobody nobody = asNobody();
  if (!nobody.possible()) GTEST_SKIP() << "cannot run a program as nobody here";
  struct Case {
    const char* name;
    std::string limit;
    Bytes old;
    int exitCode;
    std::string errors;
  };
  const Case cases[] = {
      {"a file-size limit", "ulimit -f 40;", older, 27, "Runtime error 27 at write d2.sna.\n"},
      {"no limit", "", older, 0, ""},
      {"an old file longer than the new one", "", pattern(60000, 3), 0, ""},
      {"a limit past what changes", "ulimit -f 40;",
       [&] {
         Bytes b = input;
         b[100] ^= 1;
         return b;
       }(),
       0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string where = folder();
    writeFile(where + "/d1.sna", input);
    writeFile(where + "/d2.sna", c.old);
    writeFile(where + "/keys", {'L', 'S', 'Q'});
    ASSERT_EQ(chown((where + "/d2.sna").c_str(), Nobody, Nobody), 0);
    const ino_t inode = inodeOf(where + "/d2.sna");
    const auto result =
        testing::runProgram(where, nobody.program, {"--keys", "keys"}, c.limit + nobody.words);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(readFile(where + "/d2.sna"), c.exitCode == 0 ? input : c.old);
    EXPECT_EQ(inodeOf(where + "/d2.sna"), inode) << "written in place";
    EXPECT_EQ(testing::entriesOf(where), (std::set<std::string>{"d1.sna", "d2.sna", "keys"}));
  }
}

// A link in a sticky folder that everyone may write to (as /tmp) is followed only when the
// folder's owner or the user made it, as the kernel would; else the save is refused and the
// link's target keeps its bytes.
TEST_F(RiskySave, ALinkPlantedInASharedFolderIsNotFollowed) {
  const AsNobody nobody = asNobody();
  struct Case {
    const char* name;
    bool asNobody;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"root, another user's link", false, SomeoneElse, false},
      {"root, the folder owner's link", false, 0, true},
      {"nobody, another user's link", true, SomeoneElse, false},
      {"nobody, the folder owner's link", true, 0, true},
      {"nobody, their own link", true, Nobody, true},
  };
  if (geteuid() != 0) GTEST_SKIP() << "links of other owners need root to be made";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asNobody && !nobody.possible()) {
      std::cout << "skipped (cannot run a program as nobody here): " << c.name << "\n";
      continue;
    }
    const std::string shared = folder(fs::perms(01777));
    const std::string theirs = folder(fs::perms(0777));
    const std::string victim = theirs + "/chosen.sna";
    writeFile(victim, older);
    ASSERT_EQ(chown(victim.c_str(), SomeoneElse, SomeoneElse), 0);
    fs::permissions(victim, fs::perms(0666));
    writeFile(shared + "/d1.sna", input);
    writeFile(shared + "/keys", {'L', 'S', 'Q'});
    fs::create_symlink(victim, shared + "/d2.sna");
    ASSERT_EQ(lchown((shared + "/d2.sna").c_str(), c.linkOwner, c.linkOwner), 0);
    const auto result =
        c.asNobody ? testing::runProgram(shared, nobody.program, {"--keys", "keys"}, nobody.words)
                   : testing::runProgram(shared, "bin/mapedit-headless", {"--keys", "keys"});
    EXPECT_TRUE(fs::is_symlink(shared + "/d2.sna"));
    if (c.followed) {
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      EXPECT_EQ(readFile(victim), input);
    } else {
      EXPECT_EQ(result.exitCode, 13);
      EXPECT_EQ(result.errors, "Runtime error 13 at create d2.sna.\n");
      EXPECT_EQ(readFile(victim), older);
    }
    EXPECT_EQ(testing::entriesOf(theirs), std::set<std::string>{"chosen.sna"});
  }
}

// `text` with every "@" made `prefix`.
std::string placed(std::string text, const std::string& prefix) {
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + prefix.size()))
    text.replace(at, 1, prefix);
  return text;
}

// A snapshot, its map as CSV with one cell changed as the rules allow, and keys that save and
// quit, in `where`.
void makeInputs(const std::string& where) {
  ASSERT_EQ(testing::runProgram(where, "bin/mapedit-demo-snapshot", {"d1.sna"}).exitCode, 0);
  ASSERT_EQ(testing::runProgram(where, "bin/mapedit-export", {"d1.sna", "base.csv"}).exitCode, 0);
  // Mountains on the start cell, 4,94.
  const Bytes csv = readFile(where + "/base.csv");
  std::string text(csv.begin(), csv.end());
  std::size_t at = 0;
  for (int line = 0; line < 94; ++line) at = text.find('\n', at) + 1;
  for (int cell = 0; cell < 4; ++cell) at = text.find(',', at) + 1;
  text.replace(at, text.find(',', at) - at, "1");
  writeFile(where + "/edited.csv", Bytes(text.begin(), text.end()));
  writeFile(where + "/save.keys", {'L', 'S', 'Q'});
  writeFile(where + "/quit.keys", {'Q'});
}

// Every program's output meets the rule, whether the link planted is the file itself or a
// folder on the way to it: refused, nothing is written anywhere; the folder owner's link is
// followed.
TEST_F(RiskySave, EveryOutputMeetsTheRuleForEveryLinkOnItsPath) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other owners need root to be made";
  const std::string in = folder();
  makeInputs(in);
  struct Program {
    const char* name;
    std::vector<std::string> args;  // "@" is where the output's folder goes
    std::vector<std::string> outputs;
    int exitCode;
    std::string errors;
  };
  const Program programs[] = {
      {"headless save",
       {"bin/mapedit-headless", "--keys", in + "/save.keys", in + "/d1.sna", "@d2.sna"},
       {"d2.sna"},
       13,
       "Runtime error 13 at create @d2.sna.\n"},
      {"headless screenshot",
       {"bin/mapedit-headless", "--keys", in + "/quit.keys", "--screenshot", "@shot.png",
        in + "/d1.sna"},
       {"shot.png"},
       1,
       "mapedit-headless: @shot.png: Permission denied\n"},
      {"map",
       {"bin/mapedit-map", in + "/d1.sna", "@map.png"},
       {"map.png"},
       1,
       "mapedit-map: @map.png: Permission denied\n"},
      {"export",
       {"bin/mapedit-export", in + "/d1.sna", "@map.tmx"},
       {"map.tmx", "map-tiles.tsx", "map-tiles.png"},
       1,
       "mapedit-export: cannot create @map-tiles.png: Permission denied\n"},
      {"import",
       {"bin/mapedit-import", in + "/d1.sna", in + "/edited.csv", "@out.sna"},
       {"out.sna"},
       2,
       "mapedit-import: cannot create @out.sna: Permission denied\n"},
  };
  for (const Program& p : programs)
    for (const bool folderLink : {false, true})
      for (const uid_t linkOwner : {SomeoneElse, uid_t{0}}) {
        SCOPED_TRACE(::testing::Message()
                     << p.name << (folderLink ? ", a folder link" : ", a file link") << " of "
                     << linkOwner);
        const std::string shared = folder(fs::perms(01777));
        const std::string theirs = folder(fs::perms(0777));
        std::set<std::string> links;
        const auto plant = [&](const std::string& target, const std::string& name) {
          fs::create_symlink(target, shared + "/" + name);
          ASSERT_EQ(lchown((shared + "/" + name).c_str(), linkOwner, linkOwner), 0);
          links.insert(name);
        };
        for (const std::string& output : p.outputs) {
          writeFile(theirs + "/" + output, older);
          ASSERT_EQ(chown((theirs + "/" + output).c_str(), SomeoneElse, SomeoneElse), 0);
          fs::permissions(theirs + "/" + output, fs::perms(0666));
          if (!folderLink) plant(theirs + "/" + output, output);
        }
        if (folderLink) plant(theirs, "sub");
        const std::string prefix = folderLink ? "sub/" : "";
        std::vector<std::string> args;
        for (const std::string& arg : p.args) args.push_back(placed(arg, prefix));
        const auto result = testing::runProgram(
            shared, args.front(), std::vector<std::string>(args.begin() + 1, args.end()));
        const bool followed = linkOwner == 0;
        EXPECT_EQ(result.exitCode, followed ? 0 : p.exitCode) << result.errors;
        EXPECT_EQ(result.errors, followed ? "" : placed(p.errors, prefix));
        for (const std::string& output : p.outputs)
          EXPECT_EQ(readFile(theirs + "/" + output) == older, !followed) << output;
        EXPECT_EQ(testing::entriesOf(shared), links);
        EXPECT_EQ(testing::entriesOf(theirs),
                  std::set<std::string>(p.outputs.begin(), p.outputs.end()));
      }
}

// Export's map, tileset and picture replace the old ones together: a file-size limit reached
// at any of them leaves the old three as they were, and no file more. In Tiled's XML and JSON.
TEST_F(RiskySave, ExportUnderAFileSizeLimitKeepsTheOldSet) {
  for (const auto& [map, tileset] :
       {std::pair{"map.tmx", "map-tiles.tsx"}, std::pair{"map.tmj", "map-tiles.tsj"}}) {
    SCOPED_TRACE(map);
    const std::string where = folder();
    makeInputs(where);
    ASSERT_EQ(testing::runProgram(where, "bin/mapedit-export", {"--size", "large", "d1.sna", map})
                  .exitCode,
              0);
    const std::vector<std::string> set = {map, tileset, "map-tiles.png"};
    std::vector<Bytes> old;
    for (const std::string& name : set) old.push_back(readFile(where + "/" + name));
    const std::set<std::string> entries = testing::entriesOf(where);
    struct Case {
      const char* limit;
      std::string errors;
    };
    // The picture and the tileset take a few kilobytes, the map some ninety.
    const Case cases[] = {
        {"0", "mapedit-export: cannot write map-tiles.png: File too large\n"},
        {"16", "mapedit-export: cannot write " + std::string(map) + ": File too large\n"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.limit);
      // The limit is the program's alone: its line goes out through a pipe, which has none.
      const std::string limited = std::string("bash -c '(ulimit -f ") + c.limit +
                                  "; exec \"$0\" \"$@\") 2>&1 | cat >&2; exit ${PIPESTATUS[0]}'";
      const auto result =
          testing::runProgram(where, "bin/mapedit-export", {"d1.sna", map}, limited);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.errors, c.errors);
      for (std::size_t i = 0; i < set.size(); ++i)
        EXPECT_EQ(readFile(where + "/" + set[i]), old[i]) << set[i];
      EXPECT_EQ(testing::entriesOf(where), entries);
    }
    const auto result = testing::runProgram(where, "bin/mapedit-export", {"d1.sna", map});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(readFile(where + "/" + map), old[0]) << "without a limit, the new set";
  }
}

// Counts the save's steps and kills the program at step `killAt`.
class KillingFiles : public SystemFileLayer {
 public:
  int killAt = 0;
  int steps = 0;

  int write(int handle, const void* buffer, std::size_t count, std::size_t& written) override {
    step();
    return SystemFileLayer::write(handle, buffer, count, written);
  }
  int flush(int handle) override {
    step();
    return SystemFileLayer::flush(handle);
  }
  int keepAttributes(int handle, const FileStatus& old) override {
    step();
    return SystemFileLayer::keepAttributes(handle, old);
  }
  int nameTemporary(NewFile& file, const std::string& target) override {
    step();
    return SystemFileLayer::nameTemporary(file, target);
  }
  int close(int handle) override {
    step();
    return SystemFileLayer::close(handle);
  }
  int rename(const std::string& from, const std::string& to) override {
    step();
    return SystemFileLayer::rename(from, to);
  }

 private:
  void step() {
    if (++steps == killAt) raise(SIGKILL);
  }
};

void saveIn(const std::string& where, KillingFiles& files) {
  const fs::path previous = fs::current_path();
  fs::current_path(where);
  GameModel model;
  model.setFileLayer(files);
  try {
    model.loadSnapshot();
    model.mapGrid.cell(1, 1) ^= 0x0F;
    model.saveSnapshot();
  } catch (const FileError&) {
  }
  fs::current_path(previous);
}

// Killed at any step, 100 times, a save leaves d2.sna old or new and at most its own temporary
// files, complete where the system names them only once they are; the next save removes those
// older than a minute that are the user's.
TEST_F(RiskySave, KilledSavesLeaveOnlyTheirOwnTemporaryFiles) {
  const std::string where = folder();
  writeFile(where + "/d1.sna", input);
  Bytes edited = input;
  edited[23576 + 3075] ^= 0x0F;  // cell (1, 1)
  KillingFiles counting;
  saveIn(where, counting);
  ASSERT_EQ(readFile(where + "/d2.sna"), edited);
  const int steps = counting.steps;
  ASSERT_GT(steps, 6);

  const std::regex temporary(R"(\.mapedit-d2\.sna-[A-Za-z0-9]{6})");
  std::set<std::string> leftovers;
  for (int kill = 0; kill < 100; ++kill) {
    const bool anonymous = kill % 2 == 0;
    writeFile(where + "/d2.sna", older);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KillingFiles files;
      files.anonymousFiles = anonymous;
      files.killAt = 1 + (kill / 2) % steps;
      saveIn(where, files);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const Bytes now = readFile(where + "/d2.sna");
    EXPECT_TRUE(now == older || now == edited) << "kill " << kill;
    for (const std::string& name : testing::entriesOf(where)) {
      if (name == "d1.sna" || name == "d2.sna") continue;
      EXPECT_TRUE(std::regex_match(name, temporary)) << name;
      // An anonymous file gets its name only when complete.
      if (anonymous && !leftovers.count(name)) {
        EXPECT_EQ(readFile(where + "/" + name), edited);
      }
      leftovers.insert(name);
    }
  }
  ASSERT_FALSE(leftovers.empty()) << "some kills fall between naming and renaming";
  std::cout << leftovers.size() << " temporary files left by 100 kills\n";

  // An hour old but for one, and one of another user's.
  for (const std::string& name : leftovers)
    fs::last_write_time(where + "/" + name,
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
  const std::string fresh = ".mapedit-d2.sna-fresh1";
  const std::string others = ".mapedit-d2.sna-other1";
  writeFile(where + "/" + fresh, older);
  if (geteuid() == 0) {
    writeFile(where + "/" + others, older);
    ASSERT_EQ(chown((where + "/" + others).c_str(), SomeoneElse, SomeoneElse), 0);
    fs::last_write_time(where + "/" + others,
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  KillingFiles files;
  saveIn(where, files);
  EXPECT_EQ(readFile(where + "/d2.sna"), edited);
  std::set<std::string> left = {"d1.sna", "d2.sna", fresh};
  if (geteuid() == 0) left.insert(others);
  EXPECT_EQ(testing::entriesOf(where), left);
}

}  // namespace
}  // namespace mapedit
