// SPDX-License-Identifier: GPL-3.0-or-later
// The name a save writes to: every link on the way followed as the kernel would, and the rule
// for links in shared folders met wherever such a link lies.
#include "gamedata/file_layer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;

constexpr uid_t SomeoneElse = 12345;

struct Resolved {
  int error = 0;
  std::string target;
};

Resolved resolve(const std::string& path) {
  Resolved result;
  result.error = systemFileLayer().resolveLinks(path, result.target);
  return result;
}

void link(const std::string& target, const std::string& name, uid_t owner = ::geteuid()) {
  fs::create_symlink(target, name);
  ASSERT_EQ(::lchown(name.c_str(), owner, owner), 0) << std::strerror(errno);
}

class ResolveLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root + "/real/deep");
    testing::writeFile(root + "/file", {1});
    link("real", root + "/to-real");
    link("../other", root + "/real/up");
    link(root + "/real/deep", root + "/abs");
    link("loop", root + "/loop");
    link("real/new.png", root + "/dangling");
  }
  void TearDown() override { fs::remove_all(root); }

  const std::string root = fs::canonical(testing::makeTempFolder()).string();
};

// Links anywhere on the path, relative or absolute, with ".." taken from where a link leads
// (not struck off the name as written); what is missing is taken as it stands.
TEST_F(ResolveLinks, FollowsEveryLinkOnThePath) {
  struct Case {
    const char* path;
    std::string target;
    int error;
  };
  const Case cases[] = {
      {"/to-real/x.png", root + "/real/x.png", 0},
      {"/abs/../x.png", root + "/real/x.png", 0},
      {"/real/up", root + "/other", 0},
      {"/dangling", root + "/real/new.png", 0},
      {"/missing/to-real/x", root + "/missing/to-real/x", 0},
      {"//to-real/./deep//x", root + "/real/deep/x", 0},
      {"/to-real/", root + "/real/", 0},
      {"/loop/x", "", ELOOP},
      {"/file/x.png", "", ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Resolved got = resolve(root + c.path);
    EXPECT_EQ(got.error, c.error) << std::strerror(got.error);
    if (c.error == 0) {
      EXPECT_EQ(got.target, c.target);
    }
  }
}

// A name relative to the working folder stays relative, going up past it too.
TEST_F(ResolveLinks, KeepsARelativeNameRelative) {
  const fs::path previous = fs::current_path();
  fs::current_path(root + "/real");
  struct Case {
    const char* path;
    const char* target;
  };
  const Case cases[] = {
      {"x.png", "x.png"},
      {"../to-real/../x.png", "../x.png"},
      {"up", "../other"},
      {"deep/../../file", "../file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Resolved got = resolve(c.path);
    EXPECT_EQ(got.error, 0) << std::strerror(got.error);
    EXPECT_EQ(got.target, c.target);
  }
  fs::current_path(previous);
}

// In a sticky folder that everyone may write to, a link, whether the file or a folder on the
// way, is followed only when it is the follower's or the folder owner's, root being no
// exception; reaching the folder through a link of its own changes nothing.
TEST_F(ResolveLinks, MeetsTheSharedFolderRuleAtEveryLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other owners need root to be made";
  const std::string shared = root + "/shared";
  const std::string sticky = root + "/sticky";
  fs::create_directories(shared);
  fs::create_directories(sticky);
  fs::permissions(shared, fs::perms(01777));
  fs::permissions(sticky, fs::perms(01755));
  link(root + "/real", shared + "/theirs", SomeoneElse);
  link(root + "/real/x.png", shared + "/theirs.png", SomeoneElse);
  link(root + "/real", shared + "/mine");
  link(root + "/real", sticky + "/theirs", SomeoneElse);
  link(shared, root + "/to-shared");
  struct Case {
    const char* path;
    int error;
  };
  const Case cases[] = {
      {"/shared/theirs/x.png", EACCES},    {"/shared/theirs.png", EACCES},
      {"/to-shared/theirs/x.png", EACCES}, {"/real/../to-shared/theirs/deep/x.png", EACCES},
      {"/shared/mine/x.png", 0},           {"/to-shared/mine/x.png", 0},
      {"/sticky/theirs/x.png", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(resolve(root + c.path).error, c.error);
  }
}

}  // namespace
}  // namespace mapedit
