// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "gamedata/program_end.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

using testing::TestEditor;

// Exercises the drawing layer: shapes, text and images with their clipping, the record of changed
// rectangles on page 0, pieces drawn by each row path, waits for input, and two small helpers. The
// fixture opens a fresh Graphics for each of its tests, which draw through it and then read back
// pixels or the changed list. That list gathers until takeChanged is called, so tests that compare
// it call this first. Input tests run a coroutine that stops at each wait and goes on when an
// event is delivered.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { g.openGraphics(); }
  // Looks at page 0 alone, so what is drawn on another page isn't counted.
  int countColour(int colour) const {
    int n = 0;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x) n += g.screen().pixel(0, x, y) == colour;
    return n;
  }
  // Must stay declared before g, which is built from it: members are initialised in the order of
  // their declaration.
  ScriptKeys keys;
  Graphics g{keys};
};

TEST_F(GraphicsTest, RectangleCornersAndDegenerateRectangles) {
  struct Case {
    int x1, y1, x2, y2, pixels;
  };
  // The counts are those of an outline with both corners included. From 10,10 to 14,14 each side
  // has 5 pixels and the corners are shared, so 4 * 5 - 4 = 16. The last one runs off the screen
  // and keeps 10 pixels of its top and 10 of its left side, one of them common: 19.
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
  // At 8 pixels a character, 38 characters from column 335 end at column 638 (335 + 304 - 1). The
  // lower bound of 630 below shows that the last one was drawn and not dropped.
  g.drawText(335, 0, std::string(38, '#'));
  int rightmost = -1;
  for (int x = 0; x < ScreenWidth; ++x)
    for (int y = 0; y < 8; ++y)
      if (g.screen().pixel(0, x, y) == Yellow) rightmost = std::max(rightmost, x);
  EXPECT_LE(rightmost, 638);
  EXPECT_GE(rightmost, 630);
  g.drawText(600, 20, std::string(20, 'M'));  // must not write past the edge or wrap
  // Pixels running past column 639 would land at the start of the next row in memory, hence column
  // 0 and y + 1.
  for (int y = 20; y < 28; ++y) EXPECT_EQ(g.screen().pixel(0, 0, y + 1), Black);
  g.clearScreen();
  g.setColour(Red);
  g.drawText(0, 40, "");
  EXPECT_EQ(countColour(Red), 0);
  g.drawText(0, 40, " ");
  EXPECT_EQ(countColour(Red), 0);
}

// A letter the font lacks is one "?" however many bytes its UTF-8 takes, and so is a byte that
// begins no letter; control characters stay blank.
TEST_F(GraphicsTest, LettersBeyondTheFontShowAsAQuestionMark) {
  struct Case {
    std::string text, lookalike;
  };
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\xAC1" would be read as one escape. In "\xC3(" the first byte begins a letter that the
  // bracket doesn't continue, so it gives one "?" and the bracket is still drawn.
  const Case cases[] = {
      {"V\xC3\xA5rd\xC3\xB8l.sna", "V?rd?l.sna"},
      {"\xE2\x82\xAC"
       "1 \xF0\x9F\x98\x80!",
       "?1 ?!"},
      {"a\x80\x80"
       "b\xFF",
       "a??b?"},
      {"\xC3(", "?("},
      {"a\x01\tb", "a  b"},
  };
  for (const Case& c : cases) {
    g.clearScreen();
    g.drawText(8, 8, c.text);
    // The copy takes the top 24 rows, which hold the text line at row 8 with 8 rows above and
    // below it, so stray pixels near the text count too.
    std::vector<std::uint8_t> drawn(g.screen().page(0), g.screen().page(0) + ScreenWidth * 24);
    g.clearScreen();
    g.drawText(8, 8, c.lookalike);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), g.screen().page(0))) << c.lookalike;
  }
}

TEST_F(GraphicsTest, PutImageClipsAtTheEdgesAndCapturesWhatItCopied) {
  g.setColour(Green);
  g.drawRectangle(0, 0, 282, 8);
  // Both corners belong to the image, so columns 0 to 282 make a width of 283 and rows 0 to 8 a
  // height of 9.
  const Image frame = g.captureImage(0, 0, 282, 8);
  ASSERT_EQ(frame.width, 283);
  ASSERT_EQ(frame.height, 9);
  g.clearScreen();
  // 365 + 283 = 648, so the last 8 columns are cut. Had they wrapped, the green top row would show
  // at the start of row 101.
  g.putImage(365, 100, frame);
  EXPECT_EQ(g.screen().pixel(0, 365, 100), Green);
  EXPECT_EQ(g.screen().pixel(0, 639, 100), Green);
  EXPECT_EQ(g.screen().pixel(0, 364, 100), Black);
  EXPECT_EQ(g.screen().pixel(0, 0, 101), Black) << "no wrap into the next row";
  // Column 0 of the screen now shows column 5 of the frame. Row 475 has its green top line, and
  // row 479 its fifth row, which is black between the sides.
  g.putImage(-5, 475, frame);  // off the left and bottom edges
  EXPECT_EQ(g.screen().pixel(0, 0, 475), Green);
  EXPECT_EQ(g.screen().pixel(0, 0, 479), Black);
  // These two lie wholly outside, to the right and above (rows -20 to -12). No check follows; they
  // only have to return without harm.
  g.putImage(700, 0, frame);
  g.putImage(0, -20, frame);
}

// The order in which rectangles are kept is not part of what is tested, so both sides are sorted
// before they are compared. All four edges take part, leaving no ties between different
// rectangles.
std::vector<Rect> sortedRects(std::vector<Rect> rects) {
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
  });
  return rects;
}

// Each draw marks the part of page 0 it covers, clipped to the screen; parts apart stay apart,
// and parts that overlap or share an edge become one.
TEST_F(GraphicsTest, DrawsMarkWhatTheyCoverOnPageZero) {
  const Image strip = g.captureImage(0, 0, 282, 8);
  const Image square = g.captureImage(0, 0, 9, 9);
  // The returned function is called after this one has ended, so it keeps its own copy of the
  // points. The fixture is reached by reference.
  const auto pixels = [&](std::vector<std::pair<int, int>> at) {
    return [&, at] {
      for (auto [x, y] : at) g.putPixel(x, y, Red);
    };
  };
  std::vector<Rect> row;
  std::vector<std::pair<int, int>> rowPixels;
  for (int k = 0; k < 16; ++k) {
    // Right and bottom are one past the last pixel, so a single pixel at 40,0 is {40, 0, 41, 1}.
    // At 40 apart none of the 16 touch, and the list fills up without joining.
    row.push_back({40 * k, 0, 40 * k + 1, 1});
    rowPixels.push_back({40 * k, 0});
  }
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<Rect> marked;
  };
  // The expected lists show some choices. An outline marks its whole box, whichever corner is
  // given first. Joining gives the smallest box around both parts, so three pixels in an L mark
  // {3, 4, 5, 6}, including 3,5, which wasn't drawn. Parts that meet only at a corner stay two.
  const Case cases[] = {
      {"pixel", pixels({{3, 4}}), {{3, 4, 4, 5}}},
      {"off the screen", [&] { g.putPixel(640, 4, Red); }, {}},
      {"clipped rectangle", [&] { g.drawRectangle(645, 485, 630, 470); }, {{630, 470, 640, 480}}},
      {"clipped text", [&] { g.drawText(600, 20, "MMMMMM"); }, {{600, 20, 640, 28}}},
      {"clipped image", [&] { g.putImage(-5, 475, strip); }, {{0, 475, 278, 480}}},
      {"image off the screen", [&] { g.putImage(700, 0, strip); }, {}},
      {"page 1",
       [&] {
         g.setDrawPage(1);
         g.clearScreen();
         // All cases share one Graphics, so the page is put back; the later cases would otherwise
         // draw on page 1 and mark nothing.
         g.setDrawPage(0);
       },
       {}},
      {"clear", [&] { g.clearScreen(); }, {WholeScreen}},
      {"apart", pixels({{1, 2}, {9, 7}}), {{1, 2, 2, 3}, {9, 7, 10, 8}}},
      {"sharing an edge", pixels({{3, 4}, {4, 4}, {4, 5}}), {{3, 4, 5, 6}}},
      {"a corner alone", pixels({{3, 4}, {4, 5}}), {{3, 4, 4, 5}, {4, 5, 5, 6}}},
      {"overlapping",
       [&] {
         g.putImage(100, 100, square);
         g.putImage(105, 95, square);
       },
       {{100, 95, 115, 110}}},
      {"inside one already",
       [&] {
         g.putImage(100, 100, square);
         g.putPixel(104, 104, Red);
       },
       {{100, 100, 110, 110}}},
      // The union with the right-hand one grows to share an edge with the left-hand one.
      {"joined in turn",
       [&] {
         // The three parts are {0, 0, 2, 2}, {10, 0, 12, 10} and {2, 8, 10, 9}. The last touches
         // only the second, at column 10; their union {2, 0, 12, 10} then touches the first at
         // column 2, giving {0, 0, 12, 10}. Looking for neighbours just once would leave two
         // parts.
         g.putImage(0, 0, g.captureImage(0, 0, 1, 1));
         g.putImage(10, 0, g.captureImage(0, 0, 1, 9));
         g.putImage(2, 8, g.captureImage(0, 0, 7, 0));
       },
       {{0, 0, 12, 10}}},
      {"a clear takes in the rest",
       [&] {
         g.putPixel(1, 2, Red);
         g.clearScreen();
       },
       {WholeScreen}},
      {"a full list", pixels(rowPixels), row},
      // Past the most rectangles a new one joins the one it grows least.
      {"past a full list",
       [&] {
         pixels(rowPixels)();
         // Joined to the pixel at 80,0 the box is 4 by 4, an area of 16. With the one at 120,0 it
         // would be 38 by 4, or 152, so the third rectangle is the one that grows.
         g.putPixel(83, 3, Red);
       },
       [&] {
         std::vector<Rect> joined = row;
         joined[2] = {80, 0, 84, 4};
         return joined;
       }()},
  };
  static_assert(ChangedArea::MaxRects == 16, "the full-list cases draw 16 pixels apart");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops what the case before marked; the cases that expect an empty list depend on it.
    g.screen().takeChanged();
    c.draw();
    EXPECT_EQ(sortedRects(testing::rectsOf(g.screen().changed())), sortedRects(c.marked));
  }
}

// Pieces put side by side leave what the image they make leaves, anywhere: whole groups
// inside the screen, odd places, odd counts and across the edges; on every path this CPU runs,
// at heights that take each of their steps (four rows, two, one).
template <int Rows>
void expectPiecesAsTheirImage(Graphics& g, RowPath path) {
  SCOPED_TRACE(::testing::Message() << rowPathName(path) << ", " << Rows << " rows");
  g.useRowPath(path);
  std::mt19937 random(3);
  // A zero slot before the first piece and after the last, as the row paths read beside them.
  std::vector<std::uint8_t> slots((16 * Rows + 2) * PieceSlot, 0);
  Image whole{16 * PieceWidth, Rows, std::vector<std::uint8_t>(16 * PieceWidth * Rows)};
  for (int k = 0; k < 16; ++k)
    for (int r = 0; r < Rows; ++r)
      for (int i = 0; i < PieceWidth; ++i) {
        const auto colour = static_cast<std::uint8_t>(random() & 15);
        slots[(k * Rows + r + 1) * PieceSlot + i] = colour;
        whole.pixels[static_cast<std::size_t>(r * whole.width + k * PieceWidth + i)] = colour;
      }
  struct Case {
    int x, y, count;
  };
  for (const Case& c : {Case{0, 0, 16}, Case{5, 3, 8}, Case{480, 10, 16}, Case{0, 100, 9},
                        Case{560, 478, 16}, Case{-25, -1, 8}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.count);
    ScriptKeys otherKeys;
    Graphics expected(otherKeys);
    for (Graphics* graphics : {&g, &expected}) {
      // Both pages get the same noise, so a write beyond the pieces shows as a difference. On a
      // black page, zeros written there by mistake would go unseen.
      std::mt19937 noise(5);
      for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
        graphics->screen().page(0)[i] = static_cast<std::uint8_t>(noise());
      graphics->screen().takeChanged();
    }
    // For piece k the function gives the address of its top row, the + 1 stepping over the zero
    // slot at the front.
    g.putPieces<Rows>(c.x, c.y, c.count,
                      [&](int k) { return slots.data() + (k * Rows + 1) * PieceSlot; });
    // Captured only to get an image of the right size; its pixels are all replaced below. The copy
    // goes row by row because the whole image is 16 pieces wide and the part may be narrower.
    Image part = expected.captureImage(0, 0, c.count * PieceWidth - 1, Rows - 1);
    for (int r = 0; r < Rows; ++r)
      std::copy_n(&whole.pixels[static_cast<std::size_t>(r * whole.width)], part.width,
                  &part.pixels[static_cast<std::size_t>(r * part.width)]);
    expected.putImage(c.x, c.y, part);
    EXPECT_TRUE(std::equal(g.screen().page(0), g.screen().page(0) + ScreenWidth * ScreenHeight,
                           expected.screen().page(0)));
    // The marks must agree as well as the pixels, clipping included; here the lists are compared
    // unsorted.
    EXPECT_EQ(testing::rectsOf(g.screen().changed()),
              testing::rectsOf(expected.screen().changed()));
  }
}

TEST_F(GraphicsTest, PiecesLeaveWhatTheImageTheyMakeLeaves) {
  // The heights add up from the step sizes in different ways: 3 = 2 + 1, 5 = 4 + 1, 7 = 4 + 2 + 1
  // and 10 = 4 + 4 + 2. Rows is a template argument, so each needs a call of its own.
  for (const RowPath path : rowPathsHere()) {
    expectPiecesAsTheirImage<3>(g, path);
    expectPiecesAsTheirImage<5>(g, path);
    expectPiecesAsTheirImage<7>(g, path);
    expectPiecesAsTheirImage<10>(g, path);
  }
}

TEST_F(GraphicsTest, PagesAreSeparate) {
  g.setDrawPage(1);
  g.putPixel(3, 4, Cyan);
  EXPECT_EQ(g.screen().pixel(1, 3, 4), Cyan);
  EXPECT_EQ(g.screen().pixel(0, 3, 4), Black);
  // Capturing reads the page being drawn on. The pixel is black on page 0, so the cyan found there
  // later can only have come from page 1.
  const Image one = g.captureImage(3, 4, 3, 4);
  g.setDrawPage(0);
  g.putImage(10, 10, one);
  EXPECT_EQ(g.screen().pixel(0, 10, 10), Cyan);
  EXPECT_EQ(g.colour(), White) << "putPixel leaves the colour";
}

// The host gets control back at every wait and resumes the chain with each event: a message's
// wait passes moves over and leaves the key for the read after it, and the end of the input
// ends the wait it comes to.
TEST_F(GraphicsTest, WaitsHandControlToTheHostUntilItDeliversAnEvent) {
  std::vector<int> read;
  // The coroutine reaches read and g through this closure, not through a copy of it, so the
  // closure has to outlive every task made from it. A temporary lambda called on the spot would
  // leave the task with a dangling reference.
  const auto chain = [&]() -> Task<> {
    co_await g.waitForKey();
    read.push_back(co_await g.readKey());
    const InputEvent next = co_await g.readInput();
    read.push_back(next.kind == InputEvent::Kind::Move ? -1 : next.byte);
    read.push_back(co_await g.readKey());
  };
  Task<> task = chain();
  task.start();
  EXPECT_TRUE(g.waiting());
  g.deliver(InputEvent::pointer(InputEvent::Kind::Move, 1, 2));
  g.deliver(InputEvent::release(InputEvent::Button::Left, 1, 2));
  EXPECT_TRUE(g.waiting());
  EXPECT_TRUE(read.empty());
  // This one key ends two waits: waitForKey leaves it in place, and readKey then takes it. The
  // chain stops next at readInput, which accepts the move that follows and records it as -1.
  g.deliver(InputEvent::key('m'));
  EXPECT_EQ(read, std::vector<int>{'m'});
  g.deliver(InputEvent::pointer(InputEvent::Kind::Move, 3, 4));
  EXPECT_EQ(read, (std::vector<int>{'m', -1}));
  g.deliver(InputEvent::press(InputEvent::Button::Left, 3, 4));
  EXPECT_TRUE(g.waiting()) << "a key read passes a press over";
  g.endInput();
  EXPECT_FALSE(g.waiting());
  ASSERT_TRUE(task.done());
  // The end of the input unwinds the chain as an exception, which the task holds until result is
  // asked for. The third push_back is never reached, so two entries remain.
  EXPECT_THROW(task.result(), ProgramEnd);
  EXPECT_EQ(read.size(), 2u);

  Task<> after = chain();
  after.start();
  EXPECT_TRUE(g.waiting()) << "input may come again after an end";
  g.deliver(InputEvent::key('x'));
  EXPECT_EQ(read, (std::vector<int>{'m', -1, 'x'}));
}

TEST(ToUpper, FoldsOnlyLowerCaseLetters) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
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
    // The multiplication is meant to wrap at 32 bits, which unsigned arithmetic defines. The
    // product with the bound is taken in 64 bits, and its upper half is the result, here 0 to 2.
    seed = seed * 134775813u + 1u;
    const int expected = static_cast<int>((static_cast<std::uint64_t>(seed) * 3) >> 32);
    ASSERT_EQ(g.randomBelow(3), expected) << i;
  }
  // The generator's state belongs to each Graphics, so this one starts again from 0 despite the
  // thousand draws above. Its second seed is 134775813 + 1, and 134775814 * 1000 / 2^32 rounds
  // down to 31.
  Graphics fresh(keys);
  EXPECT_EQ(fresh.randomBelow(3), 0);  // seed 1: 1 * 3 / 2^32 = 0
  EXPECT_EQ(fresh.randomBelow(1000), static_cast<int>((134775814ull * 1000) >> 32));
}

}  // namespace
}  // namespace mapedit
