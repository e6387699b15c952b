// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "display/run_blocking.h"
#include "gamedata/program_end.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

using testing::TestEditor;

// Replays the small-icon decoration's draws to know which sprite each cell must show.
std::vector<int> expectedSmallPattern(std::uint32_t& seed) {
  std::vector<int> icons;
  for (int n = 0; n < 338; ++n) {
    seed = seed * 134775813u + 1u;
    icons.push_back(static_cast<int>((static_cast<std::uint64_t>(seed) * 3) >> 32) + 1);
  }
  return icons;
}

void expectSmallPattern(TestEditor& t, const std::vector<int>& icons) {
  std::size_t n = 0;
  for (int i = 1; i <= 13; ++i)
    for (int j = 1; j <= 13; ++j)
      for (int x : {5 * i + 4, 5 * i + 561}) {
        const Image& sprite = t->sprites.small[icons[n++]];
        for (int dy = 0; dy < 5; ++dy)
          for (int dx = 0; dx < 5; ++dx)
            ASSERT_EQ(t.pixel(x + dx, 5 * j + 5 + dy), sprite.at(dx, dy)) << i << "," << j;
      }
}

TEST(TitleScreen, FirstPatternFollowsTheGeneratorAndTheNextOneDiffers) {
  TestEditor t;
  t.keys.add(" ");
  std::ostringstream errors;
  EXPECT_EQ((*t).run(errors), 0);  // keys run out at the second title screen
  // The second screen is on display now; check it against the sequence's second 338 draws.
  std::uint32_t seed = 0;
  const auto first = expectedSmallPattern(seed);
  const auto second = expectedSmallPattern(seed);
  EXPECT_NE(first, second);
  expectSmallPattern(t, second);

  TestEditor fresh;
  (*fresh).run(errors);
  expectSmallPattern(fresh, first);
}

TEST(TitleScreen, StatusLineAndLargeIcons) {
  TestEditor t;
  (*t).run(std::cerr);
  // "I HAVEN`T SEEN D1.SNA !" in light red from x 295.
  int red = 0;
  for (int y = 92; y < 100; ++y)
    for (int x = 295; x < 295 + 23 * 8; ++x) red += t.pixel(x, y) == LightRed;
  EXPECT_GT(red, 100);
  // Left block: sprite 18 at i = 4, j = 2 and Plains at i = 4, j = 3.
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx) {
      ASSERT_EQ(t.pixel(83 + dx, 142 + dy), t->sprites.large[18].at(dx, dy));
      ASSERT_EQ(t.pixel(83 + dx, 152 + dy), Yellow);
    }
  EXPECT_EQ(t->graphics.colour(), White);
}

struct MenuCase {
  const char* name;
  std::string keys;
  bool ended;  // the menu returned on its own (exit through Q)
};

TEST(MainMenu, QuitKeys) {
  for (const MenuCase& c : {MenuCase{"Q", "Q", true}, MenuCase{"q", "q", true},
                            MenuCase{"PgDn", std::string("\0Q", 2), true},
                            MenuCase{"arrows", std::string("\0H\0P", 4), false},
                            MenuCase{"Z and S without data", "zs", false}}) {
    TestEditor t;
    t.keys.add(c.keys);
    (*t).startUp();
    bool returned = true;
    try {
      runBlocking((*t).graphics, (*t).mainMenu());
    } catch (const ProgramEnd&) {
      returned = false;
    }
    EXPECT_EQ(returned, c.ended) << c.name;
    EXPECT_EQ(t.keys.remaining(), 0u) << c.name;
  }
}

TEST(MainMenu, EditWithoutDataShowsNoDataAndOneByteReturns) {
  TestEditor t;
  t.keys.add("e");
  (*t).run(std::cerr);
  // " NO DATA !" at (100, 150) in white beside the panels; stopped waiting for its one byte.
  int white = 0;
  for (int y = 150; y < 158; ++y)
    for (int x = 100; x < 180; ++x) white += t.pixel(x, y) == White;
  EXPECT_GT(white, 40);
  EXPECT_EQ(t.pixel(327, 1), White) << "legend frame from the panel image";

  // The 0 of an arrow is the one byte; its scan code then reaches the menu as "H".
  TestEditor arrow;
  arrow.keys.add(std::string("e\0Hq", 4));
  EXPECT_EQ((*arrow).run(std::cerr), 0);
  EXPECT_EQ(arrow.keys.remaining(), 0u);
  EXPECT_FALSE(arrow->graphics.isOpen());
}

TEST(Headless, QuitRunWritesTheScreenshot) {
  const std::string folder = testing::makeTempFolder();
  const std::string shot = folder + "/title.png";
  const auto result = testing::runHeadless(folder, " ", shot);
  EXPECT_EQ(result.exitCode, 0);
  int w = 0, h = 0;
  const auto pixels = testing::readPngIndices(shot, w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  TestEditor t;
  t.keys.add(" ");
  (*t).run(std::cerr);
  const std::uint8_t* page = t->graphics.screen().page(0);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), page));

  EXPECT_EQ(testing::runHeadless(folder, "q").exitCode, 0);
  std::filesystem::remove_all(folder);
}

// The host drives: each handle() returns once the editor waits again, with the screen it waits
// on drawn, and the run ends on "Q" with nothing left waiting.
TEST(MainMenu, HandleReturnsAtEachWaitWithItsScreenDrawn) {
  TestEditor t;
  Editor& e = *t;
  const auto whiteInNoData = [&] {
    int white = 0;
    for (int y = 150; y < 158; ++y)
      for (int x = 100; x < 180; ++x) white += t.pixel(x, y) == White;
    return white;
  };
  e.start(std::cerr);
  ASSERT_FALSE(e.finished());
  EXPECT_EQ(e.inFront, ScreenInFront::MainMenu);
  EXPECT_EQ(t.pixel(230, 112), Yellow) << "the menu's heading";
  e.handle(InputEvent::key('e'));
  EXPECT_EQ(e.inFront, ScreenInFront::NoData);
  EXPECT_GT(whiteInNoData(), 40);
  e.handle(InputEvent::pointer(InputEvent::Kind::Move, 5, 5));
  EXPECT_EQ(e.inFront, ScreenInFront::NoData) << "a move is no byte";
  e.handle(InputEvent::key('x'));
  EXPECT_EQ(e.inFront, ScreenInFront::MainMenu);
  EXPECT_EQ(whiteInNoData(), 0);
  e.handle(InputEvent::key('q'));
  ASSERT_TRUE(e.finished());
  EXPECT_FALSE(e.graphics.waiting());
  EXPECT_EQ(e.exitCode(), 0);

  // The end of the input ends the run as the end of a key file does.
  TestEditor ended;
  (*ended).start(std::cerr);
  (*ended).endInput();
  ASSERT_TRUE((*ended).finished());
  EXPECT_EQ((*ended).exitCode(), 0);
}

}  // namespace
}  // namespace mapedit
