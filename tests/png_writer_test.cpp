// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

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

// A write that fails half way gives the system's reason; what is not ours to remove stays.
TEST(PngWriter, AFailedWriteSaysWhy) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::uint8_t> pixels(64 * 64, 3);
  std::string error;
  EXPECT_FALSE(
      writeIndexedPng(pixels.data(), 64, 64, 64, FastestPngCompression, "/dev/full", error));
  EXPECT_EQ(error, "/dev/full: No space left on device");
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
}  // namespace mapedit
