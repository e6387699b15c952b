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
  model.initState();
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
