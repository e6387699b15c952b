// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_support/png_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>

#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

// Each page comes back pixel for pixel as the palette indices it holds, in a 4-bit PNG of the
// 16 colours in index order (which reading it checks).
TEST(PngWriter, WritesEitherPageAsItsIndices) {
  const std::string folder = testing::makeTempFolder();
  Screen screen;
  std::mt19937 random(11);
  for (int n = 0; n < 2; ++n)
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
      screen.page(n)[i] = static_cast<std::uint8_t>(i % 97 < 50 ? random() % 16 : n * 9);
  for (int n = 0; n < 2; ++n) {
    const std::string path = folder + "/page.png";
    std::string error;
    ASSERT_TRUE(writePagePng(screen, n, path, error)) << error;
    int width = 0, height = 0;
    const auto pixels = testing::readPngIndices(path, width, height);
    EXPECT_EQ(width, ScreenWidth);
    EXPECT_EQ(height, ScreenHeight);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), screen.page(n))) << "page " << n;
  }
  std::string error;
  EXPECT_FALSE(writePagePng(screen, 0, folder + "/no/such/folder.png", error));
  EXPECT_NE(error.find("no/such/folder.png"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

// Any width, odd ones too, from rows `pitch` apart: what lies between the rows stays out.
TEST(PngWriter, WritesAnyRectangleOfIndices) {
  const std::string folder = testing::makeTempFolder();
  struct Size {
    int width;
    int height;
    std::size_t pitch;
  };
  for (const Size size : {Size{1, 1, 1}, Size{5, 3, 8}, Size{6, 2, 6}, Size{321, 4, 330}}) {
    SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
    std::vector<std::uint8_t> buffer(size.pitch * static_cast<std::size_t>(size.height));
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < size.height; ++y)
      for (std::size_t x = 0; x < size.pitch; ++x) {
        const auto value = static_cast<std::uint8_t>((x * 7 + static_cast<std::size_t>(y)) % 16);
        buffer[static_cast<std::size_t>(y) * size.pitch + x] =
            x < static_cast<std::size_t>(size.width) ? value : 15;
        if (x < static_cast<std::size_t>(size.width)) expected.push_back(value);
      }
    const std::string path = folder + "/picture.png";
    std::string error;
    ASSERT_TRUE(writeIndexedPng(buffer.data(), size.width, size.height, size.pitch,
                                DefaultPngCompression, path, error))
        << error;
    int width = 0, height = 0;
    EXPECT_EQ(testing::readPngIndices(path, width, height), expected);
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height);
  }
  std::filesystem::remove_all(folder);
}

// A picture is written as a save is: what cannot take a new picture (a device, a file-size limit
// reached half way) gives the system's reason, and the file that was there keeps its bytes.
TEST(PngWriter, AFailedWriteSaysWhyAndKeepsTheOldFile) {
  const std::string folder = testing::makeTempFolder();
  const std::vector<std::uint8_t> pixels(64 * 64, 3);
  const std::vector<std::uint8_t> old(5000, 0xA5);
  struct Case {
    const char* name;
    std::string path;
    rlim_t sizeLimit;
    std::string error;
  };
  const Case cases[] = {
      {"a device", "/dev/full", RLIM_INFINITY, "/dev/full: Invalid argument"},
      {"a file-size limit", folder + "/old.png", 0, folder + "/old.png: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.path.starts_with("/dev/") && !std::filesystem::exists(c.path)) continue;
    if (!c.path.starts_with("/dev/")) testing::writeFile(c.path, old);
    // In a child, so that the limit stays there.
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipes[0]);
      const rlimit limit{c.sizeLimit, c.sizeLimit};
      if (c.sizeLimit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &limit);
      std::string error;
      const bool written =
          writeIndexedPng(pixels.data(), 64, 64, 64, FastestPngCompression, c.path, error);
      if (write(pipes[1], error.data(), error.size()) < 0) _exit(2);
      _exit(written ? 1 : 0);
    }
    close(pipes[1]);
    std::string error;
    char buffer[256];
    for (ssize_t n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;) error.append(buffer, n);
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "written";
    EXPECT_EQ(error, c.error);
    if (!c.path.starts_with("/dev/")) {
      EXPECT_EQ(testing::readFile(c.path), old);
      EXPECT_EQ(testing::entriesOf(folder), std::set<std::string>{"old.png"});
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mapedit
