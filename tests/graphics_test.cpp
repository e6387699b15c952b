#include <gtest/gtest.h>

#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

using testing::TestEditor;

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { g.openGraphics(); }
  int countColour(int colour) const {
    int n = 0;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x) n += g.screen().pixel(0, x, y) == colour;
    return n;
  }
  ScriptKeys keys;
  Graphics g{keys};
};

TEST_F(GraphicsTest, RectangleCornersAndDegenerateRectangles) {
  struct Case {
    int x1, y1, x2, y2, pixels;
  };
  for (const Case& c : {Case{10, 10, 14, 14, 16}, Case{10, 10, 10, 20, 11}, Case{5, 7, 9, 7, 5},
                        Case{3, 3, 3, 3, 1}, Case{630, 470, 645, 485, 19}}) {
    g.clearScreen();
    g.drawRectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(countColour(White), c.pixels) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(g.screen().pixel(0, c.x1, c.y1), White);
  }
  g.clearScreen();
  g.drawRectangle(10, 10, 14, 14);
  for (auto [x, y] : {std::pair{10, 10}, {14, 10}, {10, 14}, {14, 14}})
    EXPECT_EQ(g.screen().pixel(0, x, y), White);
  EXPECT_EQ(g.screen().pixel(0, 12, 12), Black) << "inside untouched";
}

TEST_F(GraphicsTest, TextIsClippedAtTheRightEdgeAndOnlySetsGlyphPixels) {
  g.setColour(Yellow);
  g.drawText(335, 0, std::string(38, '#'));
  int rightmost = -1;
  for (int x = 0; x < ScreenWidth; ++x)
    for (int y = 0; y < 8; ++y)
      if (g.screen().pixel(0, x, y) == Yellow) rightmost = std::max(rightmost, x);
  EXPECT_LE(rightmost, 638);
  EXPECT_GE(rightmost, 630);
  g.drawText(600, 20, std::string(20, 'M'));  // must not write past the edge or wrap
  for (int y = 20; y < 28; ++y) EXPECT_EQ(g.screen().pixel(0, 0, y + 1), Black);
  g.clearScreen();
  g.setColour(Red);
  g.drawText(0, 40, "");
  EXPECT_EQ(countColour(Red), 0);
  g.drawText(0, 40, " ");
  EXPECT_EQ(countColour(Red), 0);
}

TEST_F(GraphicsTest, PutImageClipsAtTheEdgesAndCapturesWhatItCopied) {
  g.setColour(Green);
  g.drawRectangle(0, 0, 282, 8);
  const Image frame = g.captureImage(0, 0, 282, 8);
  ASSERT_EQ(frame.width, 283);
  ASSERT_EQ(frame.height, 9);
  g.clearScreen();
  g.putImage(365, 100, frame);
  EXPECT_EQ(g.screen().pixel(0, 365, 100), Green);
  EXPECT_EQ(g.screen().pixel(0, 639, 100), Green);
  EXPECT_EQ(g.screen().pixel(0, 364, 100), Black);
  EXPECT_EQ(g.screen().pixel(0, 0, 101), Black) << "no wrap into the next row";
  g.putImage(-5, 475, frame);  // off the left and bottom edges
  EXPECT_EQ(g.screen().pixel(0, 0, 475), Green);
  EXPECT_EQ(g.screen().pixel(0, 0, 479), Black);
  g.putImage(700, 0, frame);
  g.putImage(0, -20, frame);
}

TEST_F(GraphicsTest, PagesAreSeparate) {
  g.setDrawPage(1);
  g.putPixel(3, 4, Cyan);
  EXPECT_EQ(g.screen().pixel(1, 3, 4), Cyan);
  EXPECT_EQ(g.screen().pixel(0, 3, 4), Black);
  const Image one = g.captureImage(3, 4, 3, 4);
  g.setDrawPage(0);
  g.putImage(10, 10, one);
  EXPECT_EQ(g.screen().pixel(0, 10, 10), Cyan);
  EXPECT_EQ(g.colour(), White) << "putPixel leaves the colour";
}

TEST_F(GraphicsTest, KeyPressedDoesNotConsumeAndWaitLeavesTheKey) {
  EXPECT_FALSE(g.keyPressed());
  keys.add(std::string_view("\0M", 2));
  EXPECT_TRUE(g.keyPressed());
  EXPECT_TRUE(g.keyPressed());
  g.waitForKey();
  EXPECT_EQ(g.readKey(), 0);
  EXPECT_TRUE(g.keyPressed());
  EXPECT_EQ(Graphics::toUpper(g.readKey()), 77);
  EXPECT_FALSE(g.keyPressed());
}

TEST(ToUpper, FoldsOnlyLowerCaseLetters) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const int expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
    EXPECT_EQ(Graphics::toUpper(byte), expected) << b;
  }
}

TEST(RandomBelow, FollowsTheFixedGenerator) {
  ScriptKeys keys;
  Graphics g(keys);
  std::uint32_t seed = 0;
  for (int i = 0; i < 1000; ++i) {
    seed = seed * 134775813u + 1u;
    const int expected = static_cast<int>((static_cast<std::uint64_t>(seed) * 3) >> 32);
    ASSERT_EQ(g.randomBelow(3), expected) << i;
  }
  Graphics fresh(keys);
  EXPECT_EQ(fresh.randomBelow(3), 0);  // seed 1: 1 * 3 / 2^32 = 0
  EXPECT_EQ(fresh.randomBelow(1000), static_cast<int>((134775814ull * 1000) >> 32));
}

}  // namespace
}  // namespace mapedit
