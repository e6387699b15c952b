// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <span>
#include <vector>

#include "display/run_blocking.h"
#include "hosts/support/present.h"
#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

TEST(PresentTest, ColoursAreTheOpaqueDefaultPalette) {
  const std::uint32_t expected[16] = {
      0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
      0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
      0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
  };
  for (int i = 0; i < 16; ++i) EXPECT_EQ(PresentColours[i], expected[i]) << "index " << i;
}

Screen patternScreen() {
  Screen screen;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      screen.page(0)[y * ScreenWidth + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
      screen.page(1)[y * ScreenWidth + x] = White;
    }
  return screen;
}

// Every pixel of the area lands at its own place in its own colour, as a square of the scale;
// only page 0 is shown, and nothing outside the area's squares is written.
TEST(PresentTest, ConvertsAnAreaOfPageZeroIntoScaledPaddedRows) {
  const Screen screen = patternScreen();
  struct Case {
    Rect area;
    int scale;
  };
  for (const Case& c : {Case{WholeScreen, 1}, Case{{3, 5, 20, 9}, 1}, Case{{0, 470, 640, 480}, 2},
                        Case{{631, 0, 640, 3}, 3}, Case{{7, 9, 7, 20}, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.area.left << "," << c.area.top << " x" << c.scale);
    const std::size_t pitch = static_cast<std::size_t>(ScreenWidth * c.scale + 3);
    constexpr std::uint32_t Padding = 0x12345678;
    std::vector<std::uint32_t> pixels(pitch * ScreenHeight * c.scale, Padding);
    const std::size_t origin =
        static_cast<std::size_t>(c.area.top * c.scale) * pitch + c.area.left * c.scale;
    PixelConverter().convert(screen, c.area, pixels.data() + origin, pitch, c.scale);
    int wrong = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const int x = static_cast<int>(i % pitch) / c.scale;
      const int y = static_cast<int>(i / pitch) / c.scale;
      const bool inside = static_cast<int>(i % pitch) < ScreenWidth * c.scale && x >= c.area.left &&
                          x < c.area.right && y >= c.area.top && y < c.area.bottom;
      wrong += pixels[i] != (inside ? PresentColours[screen.pixel(0, x, y)] : Padding);
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PresentTest, TheWindowsOwnColoursAndIndicesOfSixteenAndUp) {
  Screen screen;
  for (int x = 0; x < 32; ++x) screen.page(0)[x] = static_cast<std::uint8_t>(x << 4 | x % 16);
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < 16; ++i) colours[i] = static_cast<std::uint32_t>(i * 1000 + 1);
  std::vector<std::uint32_t> pixels(32);
  PixelConverter(colours).convert(screen, {0, 0, 32, 1}, pixels.data(), 32);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(pixels[x], colours[x % 16]) << x;
}

TEST(ShownPage, BandsOfWhatDiffersFromTheShownPicture) {
  Screen screen = patternScreen();
  ShownPage shown;
  shown.showWhole(screen);
  EXPECT_TRUE(shown.update(screen, WholeScreen).empty()) << "nothing new";

  auto set = [&](int x, int y) { screen.page(0)[y * ScreenWidth + x] ^= 1; };
  set(10, 20);
  set(14, 22);  // a row between the two is the same: still one band of three rows
  set(600, 21);
  set(300, 400);
  std::vector<Rect> bands;
  for (const Rect& band : shown.update(screen, WholeScreen)) bands.push_back(band);
  EXPECT_EQ(bands, (std::vector<Rect>{{10, 20, 601, 23}, {300, 400, 301, 401}}));
  EXPECT_TRUE(shown.update(screen, WholeScreen).empty()) << "taken as shown";

  set(5, 5);
  set(6, 6);
  EXPECT_TRUE(shown.update(screen, {0, 6, 640, 480}).size() == 1) << "only the area is compared";
  std::vector<Rect> rest;
  for (const Rect& band : shown.update(screen, WholeScreen)) rest.push_back(band);
  EXPECT_EQ(rest, (std::vector<Rect>{{5, 5, 6, 6}}));

  // Beyond the most bands the last one takes in the rest.
  for (int y = 0; y < 40; y += 2) set(y, y);
  bands.clear();
  for (const Rect& band : shown.update(screen, WholeScreen)) bands.push_back(band);
  ASSERT_EQ(bands.size(), ShownPage::MaxBands);
  EXPECT_EQ(bands.back(), (Rect{14, 14, 39, 39}));
}

std::vector<Rect> bandsOf(std::span<const Rect> bands) {
  return {bands.begin(), bands.end()};
}

// Each area is compared on its own, in turn: its bands never reach into another's rows, and
// each area has its own MaxBands.
TEST(ShownPage, BandsOfEachAreaInTurn) {
  Screen screen = patternScreen();
  ShownPage shown;
  shown.showWhole(screen);
  auto set = [&](int x, int y) { screen.page(0)[y * ScreenWidth + x] ^= 1; };
  set(12, 30);
  set(300, 31);  // the next row, in the next area
  for (int y = 100; y < 140; y += 2) set(500, y);
  const Rect areas[] = {{0, 100, 640, 200}, {0, 0, 100, 40}, {200, 0, 400, 40}};
  const std::vector<Rect> bands = bandsOf(shown.update(screen, areas));
  ASSERT_EQ(bands.size(), ShownPage::MaxBands + 2);
  EXPECT_EQ(bands[ShownPage::MaxBands - 1], (Rect{500, 114, 501, 139}));
  EXPECT_EQ(std::vector<Rect>(bands.end() - 2, bands.end()),
            (std::vector<Rect>{{12, 30, 13, 31}, {300, 31, 301, 32}}));
  EXPECT_TRUE(shown.update(screen, WholeScreen).empty());
}

// A row's band runs from its first differing pixel to its last, wherever they lie against the
// area's edges and the eight-byte words it is compared in.
TEST(ShownPage, ABandIsExactlyTheDifferingSpanOfItsRow) {
  Screen screen = patternScreen();
  ShownPage shown;
  shown.showWhole(screen);
  std::mt19937 random(21);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 3000; ++round) {
    const int left = below(ScreenWidth);
    const int right = left + 1 + below(ScreenWidth - left);
    const int y = below(ScreenHeight);
    std::set<int> xs;
    if (round % 4 == 0) xs = {left, right - 1};  // the area's own edges
    for (int k = below(3); k >= 0; --k) xs.insert(left + below(right - left));
    for (int x : xs)
      screen.page(0)[y * ScreenWidth + x] ^= static_cast<std::uint8_t>(1 + below(15));
    SCOPED_TRACE(::testing::Message() << "row " << y << " from " << left << " to " << right);
    ASSERT_EQ(bandsOf(shown.update(screen, Rect{left, y, right, y + 1})),
              (std::vector<Rect>{{*xs.begin(), y, *xs.rbegin() + 1, y + 1}}));
  }
}

// What a key in the edit screen makes the window convert: only the pixels it changed, and
// nothing when it changed none.
TEST(PresentTest, AKeyPressCostsWhatItChanged) {
  using testing::Down;
  using testing::Right;
  // From (5, 95): down onto the last row, down again against the edge, then right.
  const std::string keys = std::string(Down) + std::string(Down) + std::string(Right);
  testing::FramedKeys framed(keys);
  Editor editor(framed);
  editor.startUp();
  editor.document.setLoaded(true);
  // Plains everywhere and nobody on the map, as in the edit tests.
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) editor.document.grid.cell(x, y) = 0;
  for (int c = 1; c <= CharacterCount; ++c) {
    editor.document.characters.posX(c) = testing::OffMap;
    editor.document.characters.posY(c) = testing::OffMap;
  }
  try {
    runBlocking(editor.graphics, editor.edit.editScreen());
  } catch (const ProgramEnd&) {
  }
  ASSERT_EQ(framed.frames.size(), 7u);
  EXPECT_EQ(framed.frames[0], std::vector<Rect>{WholeScreen});
  // The first byte of an arrow moves nothing; the second moves the cursor and its number.
  EXPECT_TRUE(framed.frames[1].empty());
  EXPECT_EQ(framed.frames[2], (std::vector<Rect>{{550, 285, 557, 292}, {20, 470, 25, 480}}));
  EXPECT_FALSE(framed.drawn[4].empty()) << "the refused move redraws";
  EXPECT_TRUE(framed.frames[4].empty()) << "but changes nothing";
  EXPECT_EQ(framed.frames[6], (std::vector<Rect>{{470, 285, 477, 292}, {20, 475, 30, 480}}));
}

// Presses handed out as a window hands them: the events of one press all waiting at once, and
// when they are used up the frame a window presents, into a picture of its own.
class PresentingKeys : public KeySource {
 public:
  explicit PresentingKeys(std::vector<std::vector<InputEvent>> presses)
      : presses_(std::move(presses)),
        window_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight) {}

  bool waitForInput(const Screen& screen) override {
    if (frames == 0) {
      screen.takeChanged();
      shown_.showWhole(screen);
      converter_.convert(screen, WholeScreen, window_.data(), ScreenWidth);
    } else {
      for (const Rect& band : shown_.update(screen, screen.takeChanged()))
        converter_.convert(screen, band, window_.data() + band.top * ScreenWidth + band.left,
                           ScreenWidth);
    }
    ++frames;
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
      if (window_[static_cast<std::size_t>(i)] != PresentColours[screen.page(0)[i]]) {
        if (wrongFrames++ == 0) firstWrong = {frames, i % ScreenWidth, i / ScreenWidth};
        break;
      }
    if (press_ < presses_.size() && next_ == presses_[press_].size()) {
      ++press_;
      next_ = 0;
    }
    return inputWaiting();
  }
  bool inputWaiting() override {
    return press_ < presses_.size() && next_ < presses_[press_].size();
  }
  InputEvent takeInput() override { return presses_[press_][next_++]; }

  int frames = 0;
  int wrongFrames = 0;
  // The first frame that was wrong, and a pixel of it.
  std::array<int, 3> firstWrong{};

 private:
  std::vector<std::vector<InputEvent>> presses_;
  std::size_t press_ = 0;
  std::size_t next_ = 0;
  ShownPage shown_;
  PixelConverter converter_;
  std::vector<std::uint32_t> window_;
};

// Whatever the keys and clicks draw, in the edit screen, its zoom view and back, what the
// window then shows is page 0, pixel for pixel.
TEST(PresentTest, WhatAWindowShowsIsAlwaysPageZero) {
  std::mt19937 random(2112);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::vector<InputEvent>> presses;
  const auto bytes = [](std::string_view keys) {
    std::vector<InputEvent> press;
    for (char c : keys) press.push_back(InputEvent::key(static_cast<std::uint8_t>(c)));
    return press;
  };
  const std::string_view keys[] = {
      testing::Up, testing::Down, testing::Left, testing::Right, "T",    "N",   "W", "O",
      "G",         "D",           "Z",           "\x1a",         "\x19", "\x1b"};
  using Kind = InputEvent::Kind;
  using Button = InputEvent::Button;
  for (int i = 0; i < 1500; ++i) {
    const int pick = below(10);
    if (pick < 5) {
      // Arrows most, as a user moves most; the Esc that leaves the screen least.
      presses.push_back(bytes(keys[below(pick < 3 ? 4 : static_cast<int>(std::size(keys)) - 1)]));
    } else if (pick < 7) {
      presses.push_back(bytes(std::string(1, static_cast<char>(TerrainKeys[below(14)].key))));
    } else if (pick < 9) {
      // A left or right click, or a turn of the wheel.
      const int x = below(ScreenWidth), y = below(ScreenHeight), what = below(4);
      if (what < 2) {
        const Button button = what == 0 ? Button::Left : Button::Right;
        presses.push_back({InputEvent::press(button, x, y), InputEvent::release(button, x, y)});
      } else {
        presses.push_back({InputEvent::pointer(what == 2 ? Kind::WheelUp : Kind::WheelDown, x, y)});
      }
    } else {
      presses.push_back(bytes(keys[std::size(keys) - 1 - below(2)]));
    }
  }
  PresentingKeys window(presses);
  Editor editor(window);
  editor.startUp();
  editor.document.setLoaded(true);
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x)
      editor.document.grid.cell(x, y) = static_cast<std::uint8_t>(random());
  try {
    for (;;) runBlocking(editor.graphics, editor.edit.editScreen());
  } catch (const ProgramEnd&) {
  }
  EXPECT_GT(window.frames, 1000);
  EXPECT_EQ(window.wrongFrames, 0) << "first at frame " << window.firstWrong[0] << ", pixel "
                                   << window.firstWrong[1] << "," << window.firstWrong[2];
}

}  // namespace
}  // namespace mapedit

namespace mapedit {
namespace {

TEST(Placement, WindowPixelsMapToScreenPixelsThroughScaleAndBorders) {
  // 1400 x 1000: scale 2, the picture from (60, 20) to (1339, 979).
  const Placement at = placementIn(1400, 1000);
  EXPECT_EQ(at.scale, 2);
  EXPECT_EQ(at.left, 60);
  EXPECT_EQ(at.top, 20);
  struct Case {
    int x, y;
    std::optional<std::pair<int, int>> screen;
  };
  const Case cases[] = {
      {60, 20, {{0, 0}}},        {61, 21, {{0, 0}}},       {62, 20, {{1, 0}}},
      {1339, 979, {{639, 479}}}, {59, 20, std::nullopt},   {60, 19, std::nullopt},
      {1340, 500, std::nullopt}, {700, 980, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const auto point = screenPointAt(at, c.x, c.y);
    ASSERT_EQ(point.has_value(), c.screen.has_value());
    if (point) {
      EXPECT_EQ(std::make_pair(point->x, point->y), *c.screen);
    }
  }
  const ScreenPoint nearest = nearestScreenPointAt(at, 0, 2000);
  EXPECT_EQ(nearest.x, 0);
  EXPECT_EQ(nearest.y, 479);
  EXPECT_EQ(placementIn(600, 400).scale, 1) << "a window smaller than the picture";
}

}  // namespace
}  // namespace mapedit
