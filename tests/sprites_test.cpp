// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

int countColour(const Image& image, int colour) {
  int n = 0;
  // Each comparison yields 0 or 1, so the sum is the number of matching pixels.
  for (auto p : image.pixels) n += p == colour;
  return n;
}

class SpritesTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts from a freshly started
  // editor and drawing in one cannot affect another.
  void SetUp() override { t.startUp(); }
  testing::TestEditor t;
  const SpriteSet& s() { return t->sprites; }
};

TEST_F(SpritesTest, SizesAndPlainsAndTunnel) {
  for (int icon = 1; icon <= IconCount; ++icon) {
    EXPECT_EQ(s().small[icon].width, 5);
    EXPECT_EQ(s().smallMist[icon].height, 5);
    EXPECT_EQ(s().large[icon].width, 10);
    EXPECT_EQ(s().largeMist[icon].height, 10);
  }
  EXPECT_EQ(countColour(s().small[1], Yellow), 25);
  const int smallDots[][2] = {{4, 1}, {1, 2}, {3, 2}, {5, 2}, {4, 3}, {1, 4}, {3, 5}};
  Image expected = s().small[1];
  // Dots are 1-based column and row pairs, while pixels are stored row by row from 0: {3, 5}
  // becomes 4 * 5 + 2 = 22.
  for (auto [c, r] : smallDots) expected.pixels[(r - 1) * 5 + (c - 1)] = White;
  EXPECT_EQ(s().smallMist[1].pixels, expected.pixels);

  EXPECT_EQ(countColour(s().large[17], Black), 100);
  const int largeDots[][2] = {{1, 1}, {3, 2}, {7, 2},  {2, 3},  {6, 4},
                              {3, 5}, {4, 8}, {10, 9}, {1, 10}, {10, 10}};
  // Icon 17 is solid black, so the white count is exactly the ten dots; a stray extra dot would
  // fail here even if the listed positions all match.
  EXPECT_EQ(countColour(s().largeMist[17], White), 10);
  for (auto [c, r] : largeDots)
    EXPECT_EQ(s().largeMist[17].at(c - 1, r - 1), White) << c << "," << r;
}

TEST_F(SpritesTest, SpareIconLeavesSpacesBlackAndNothingLeaksBetweenIcons) {
  EXPECT_EQ(countColour(s().small[18], White), 5);
  EXPECT_EQ(countColour(s().small[18], Black), 20);
  for (auto [c, r] : {std::pair{5, 1}, {1, 2}, {3, 3}, {1, 4}, {4, 5}})
    EXPECT_EQ(s().small[18].at(c - 1, r - 1), White);
  EXPECT_EQ(countColour(s().large[18], White), 20);
  // The letter in column 5 of row 1 doubles to x 8..9, y 0..1; these two checks hit opposite
  // corners of that block.
  EXPECT_EQ(s().large[18].at(8, 0), White);
  EXPECT_EQ(s().large[18].at(9, 1), White);
  // 5 letter pixels plus 7 dots, less the two dots at (1,2) and (1,4) that land on letters, gives
  // 10.
  EXPECT_EQ(countColour(s().smallMist[18], White), 10);
  EXPECT_EQ(countColour(s().largeMist[18], White), 29);  // dot (2,3) falls on a letter
}

TEST_F(SpritesTest, LargeIconIsTheSmallOneDoubled) {
  for (int icon = 1; icon <= IconCount; ++icon)
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        ASSERT_EQ(s().large[icon].at(x, y), s().small[icon].at(x / 2, y / 2)) << icon;
}

TEST_F(SpritesTest, RenderersPaintOnlyLetters) {
  Graphics& g = t->graphics;
  // The red backdrop exposes which pixels the renderer touches: black spaces must leave it
  // showing, so only 5 letters of 2x2 pixels change.
  g.setColour(Red);
  for (int y = 0; y < 30; ++y) g.drawRectangle(330, y, 350, y);
  t->views.drawLargeIcon(18, 68, 3);
  int changed = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 330; x <= 350; ++x) changed += t.pixel(x, y) != Red;
  EXPECT_EQ(changed, 20);
  EXPECT_EQ(t.pixel(344, 11), White) << "letter in column 5 of row 1 lands at x 344..345";
  EXPECT_EQ(t.pixel(336, 11), Red);
  // Drawn over icon 18 without clearing; the solid icon covers the whole 10x10 cell, so no white
  // may remain.
  t->views.drawLargeIcon(1, 68, 3);
  for (int y = 0; y < 30; ++y)
    for (int x = 330; x <= 350; ++x) {
      const bool inside = x >= 336 && x <= 345 && y >= 11 && y <= 20;
      ASSERT_EQ(t.pixel(x, y), inside ? Yellow : Red) << x << "," << y;
    }
  t->views.drawSmallIcon(18, 2, 2);
  int white = 0;
  for (int y = 5; y < 12; ++y)
    for (int x = 5; x < 12; ++x) white += t.pixel(x, y) == White;
  EXPECT_EQ(white, 5);
}

TEST_F(SpritesTest, PanelImageHoldsLegendAndHelp) {
  const Image& panel = t->views.panelImage;
  // Stops the test on a wrong size, since the lookups below rely on it. Screen x 327..639 maps to
  // panel columns 0..312.
  ASSERT_EQ(panel.width, 313);
  ASSERT_EQ(panel.height, 251);
  // Legend entry i = 1: icon at x 336..345 (x 345 is the yellow frame), white frame at 334.
  EXPECT_EQ(panel.at(336 - 327, 11), Yellow);  // Plains icon
  EXPECT_EQ(panel.at(345 - 327, 15), Yellow);  // frame side over the icon's last column
  EXPECT_EQ(panel.at(334 - 327, 15), White);
  EXPECT_EQ(panel.at(327 - 327, 1), White);  // legend frame
  EXPECT_EQ(panel.at(638 - 327, 1), White);  // help frame
  for (int y = 0; y < 251; ++y) EXPECT_EQ(panel.at(639 - 327, y), Black);
  for (int x = 456; x <= 459; ++x) EXPECT_EQ(panel.at(x - 327, 100), Black);
  // The page selected for drawing must be 0 once start-up has finished.
  EXPECT_EQ(t->graphics.drawPage(), 0);
}

}  // namespace
}  // namespace mapedit
