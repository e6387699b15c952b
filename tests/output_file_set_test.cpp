// SPDX-License-Identifier: GPL-3.0-or-later
// Files that replace their old ones together: whatever step fails, for whichever of them, the
// old set is what is left, with no file more.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gamedata/file_layer.h"
#include "gamedata/output_file.h"
#include "gamedata/program_end.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fails the `failAt`th call of one kind of step with EIO.
class FailingFiles : public SystemFileLayer {
 public:
  enum class Step { Flush, Rename };
  Step step = Step::Flush;
  int failAt = 0;
  bool keeps = true;

  int flush(int handle) override {
    return fails(Step::Flush) ? EIO : SystemFileLayer::flush(handle);
  }
  int rename(const std::string& from, const std::string& to) override {
    return fails(Step::Rename) ? EIO : SystemFileLayer::rename(from, to);
  }
  int keepUnderTemporaryName(const std::string& target, std::string& kept) override {
    return keeps ? SystemFileLayer::keepUnderTemporaryName(target, kept)
                 : FileLayer::keepUnderTemporaryName(target, kept);
  }

 private:
  bool fails(Step kind) { return kind == step && ++calls_ == failAt; }
  int calls_ = 0;
};

TEST(OutputFileSet, AFailureAtAnyStepLeavesTheOldSet) {
  const std::string folder = testing::makeTempFolder();
  const std::vector<std::string> names = {"map-tiles.png", "map-tiles.tsx", "map.tmx"};
  // The picture and the tileset there before, the map not.
  const std::vector<Bytes> old = {{'p', 'n', 'g'}, {'t', 's', 'x'}};
  struct Case {
    const char* name;
    FailingFiles::Step step;
    int failAt;  // 0: none
    bool keeps;
    // Without a second name an old file cannot come back once replaced; a new one still goes.
    bool oldBack;
  };
  const Case cases[] = {
      {"the first flush", FailingFiles::Step::Flush, 1, true, true},
      {"the last flush", FailingFiles::Step::Flush, 3, true, true},
      {"the first rename", FailingFiles::Step::Rename, 1, true, true},
      {"the second rename", FailingFiles::Step::Rename, 2, true, true},
      {"the last rename", FailingFiles::Step::Rename, 3, true, true},
      {"the last rename, nothing kept", FailingFiles::Step::Rename, 3, false, false},
      {"nothing", FailingFiles::Step::Flush, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < old.size(); ++i)
      testing::writeFile(folder + "/" + names[i], old[i]);
    std::filesystem::remove(folder + "/" + names[2]);
    FailingFiles files;
    files.step = c.step;
    files.failAt = c.failAt;
    files.keeps = c.keeps;
    int error = 0;
    try {
      OutputFileSet set(files);
      for (const std::string& name : names) {
        const Bytes bytes(name.begin(), name.end());
        set.add(folder + "/" + name).write(bytes.data(), bytes.size());
      }
      set.commit();
    } catch (const FileError& failure) {
      error = failure.errorNumber;
    }
    const bool failed = c.failAt != 0;
    EXPECT_EQ(error, failed ? EIO : 0);
    for (std::size_t i = 0; i < old.size(); ++i)
      EXPECT_EQ(testing::readFile(folder + "/" + names[i]),
                c.oldBack ? old[i] : Bytes(names[i].begin(), names[i].end()))
          << names[i];
    EXPECT_EQ(testing::entriesOf(folder),
              failed ? std::set<std::string>(names.begin(), names.begin() + 2)
                     : std::set<std::string>(names.begin(), names.end()));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mapedit
