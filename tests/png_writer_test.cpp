#include "app/png_writer.h"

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

}  // namespace
}  // namespace mapedit
