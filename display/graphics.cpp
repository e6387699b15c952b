// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/graphics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "display/font.h"
#include "display/short_copy.h"
#include "gamedata/program_end.h"

namespace mapedit {

namespace {

// Draws pixels, boxes, text and images into two in-memory pages of one byte a pixel, and passes
// input events to the coroutine that waits for them. Drawing goes to the current draw page, is
// clipped to the screen and is reported as a changed rectangle; ChangedArea folds such rectangles
// into a short list that covers them all. A wait that finds no event in ahead_ parks its coroutine
// in waiter_. After that deliver() resumes it with an event, or endInput() resumes it with none,
// which surfaces as an exception.
constexpr std::size_t PageSize = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;

static_assert(GlyphSize == 8, "a glyph row is drawn as one 64-bit word");

// Byte i (in memory order) of entry b is 0xFF where glyph row b has its pixel i set (bit
// 0x80 >> i), 0 elsewhere.
constexpr auto GlyphRowMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < masks.size(); ++bits)
    for (int i = 0; i < GlyphSize; ++i)
      if (bits & (0x80u >> i)) {
        // Pixel 0 must land in the byte at the lowest address, which is the low byte of the word
        // on a little-endian machine and the high byte on a big-endian one. There 0x80 gives a
        // shift of 0 and of 56 respectively.
        const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
        masks[bits] |= std::uint64_t{0xFF} << shift;
      }
  return masks;
}();

bool onScreen(int x, int y) {
  return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

// Whether two rectangles overlap or share a stretch of edge; a corner alone is not enough.
bool adjoin(const Rect& a, const Rect& b) {
  // Meeting allows the edges to be equal, overlapping does not. Columns 0 to 8 and 8 to 16 on the
  // same rows meet across and overlap down, so they adjoin; at a bare corner neither direction
  // overlaps.
  const bool acrossMeet = a.left <= b.right && b.left <= a.right;
  const bool acrossOverlap = a.left < b.right && b.left < a.right;
  const bool downMeet = a.top <= b.bottom && b.top <= a.bottom;
  const bool downOverlap = a.top < b.bottom && b.top < a.bottom;
  return (acrossMeet && downOverlap) || (acrossOverlap && downMeet);
}

bool holds(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

long long areaOf(const Rect& r) {
  return static_cast<long long>(r.width()) * r.height();
}

}  // namespace

void ChangedArea::remove(std::size_t index) {
  std::copy(rects_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
            rects_.begin() + static_cast<std::ptrdiff_t>(count_),
            rects_.begin() + static_cast<std::ptrdiff_t>(index));
  --count_;
}

// Keeps the list covering every area added, with no two entries adjoining and never more than
// MaxRects of them. Each further round of the loop has taken an entry out, so it comes to an end.
void ChangedArea::add(const Rect& area) {
  if (area.empty()) return;
  // Most draws land where something was drawn just before.
  for (std::size_t i = count_; i-- > 0;)
    if (holds(rects_[i], area)) return;
  Rect grown = area;
  for (;;) {
    bool joined = false;
    for (std::size_t i = 0; i < count_;) {
      if (adjoin(rects_[i], grown)) {
        grown = grown.united(rects_[i]);
        // The next entry slides into slot i, so i must not advance here.
        remove(i);
        joined = true;
      } else {
        ++i;
      }
    }
    // The union may now reach a rectangle passed over before it grew.
    if (joined) continue;
    if (count_ < MaxRects) break;
    // The list is full, so the entry that grows least takes the new area in. A 10 x 10 entry
    // joined with a 10 x 10 area 10 pixels to its right becomes 30 x 10, a growth of 200. The
    // larger union then goes round again, as it may adjoin others.
    std::size_t best = 0;
    long long bestGrowth = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const long long growth = areaOf(rects_[i].united(grown)) - areaOf(rects_[i]);
      if (i == 0 || growth < bestGrowth) {
        best = i;
        bestGrowth = growth;
      }
    }
    grown = grown.united(rects_[best]);
    remove(best);
  }
  // The loop is left only with a slot free, so this cannot run past the end.
  rects_[count_++] = grown;
}

Screen::Screen() {
  for (auto& p : pages_) p.assign(PageSize, Black);
}

Graphics::Graphics(KeySource& keys) : keys_(keys) {
  for (std::size_t g = 0; g < glyphs_.size(); ++g) {
    for (int row = 0; row < GlyphSize; ++row) {
      std::uint8_t bits = 0;
      const char* text = FontGlyphRows[g][row];
      // The leftmost pixel becomes the highest bit: "#......#" is stored as 0x81. A row string
      // that is too short leaves the remaining pixels clear.
      for (int col = 0; col < GlyphSize && text[col] != '\0'; ++col)
        if (text[col] == '#') bits |= static_cast<std::uint8_t>(0x80 >> col);
      glyphs_[g][row] = bits;
    }
  }
}

void Graphics::openGraphics() {
  for (int n = 0; n < 2; ++n) {
    std::fill_n(screen_.page(n), PageSize, Black);
    screen_.touch(n, WholeScreen);
  }
  colour_ = White;
  backColour_ = Black;
  setDrawPage(0);
  open_ = true;
}

void Graphics::closeGraphics() {
  // The pages keep their pixels; it is openGraphics() that blackens them.
  open_ = false;
}

void Graphics::clearScreen() {
  std::fill_n(screen_.page(drawPage_), PageSize, backColour_);
  screen_.touch(drawPage_, WholeScreen);
}

// The right and bottom edges are exclusive. Callers may pass edges beyond the screen, as they are
// cut here.
void Graphics::touched(int left, int top, int right, int bottom) {
  screen_.touch(drawPage_, Rect{left, top, right, bottom}.intersected(WholeScreen));
}

void Graphics::putPixel(int x, int y, int colour) {
  if (!onScreen(x, y)) return;
  // Keeps the value within the 16 colours: 17 is drawn as 1.
  drawRow(y)[x] = static_cast<std::uint8_t>(colour & 15);
  touched(x, y, x + 1, y + 1);
}

// Needs its ends in order, as x1 beyond x2 draws nothing. Neither this nor verticalLine reports a
// change, so the caller has to.
void Graphics::horizontalLine(int x1, int x2, int y) {
  if (y < 0 || y >= ScreenHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, ScreenWidth - 1);
  if (x1 > x2) return;
  fillRow(drawRow(y) + x1, colour_, static_cast<std::size_t>(x2 - x1 + 1));
}

void Graphics::verticalLine(int x, int y1, int y2) {
  if (x < 0 || x >= ScreenWidth) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, ScreenHeight - 1);
  for (int y = y1; y <= y2; ++y) drawRow(y)[x] = colour_;
}

void Graphics::drawRectangle(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  horizontalLine(x1, x2, y1);
  horizontalLine(x1, x2, y2);
  verticalLine(x1, y1, y2);
  verticalLine(x2, y1, y2);
  // One report covers all four sides, and with them the inside, which was not drawn on.
  touched(x1, y1, x2 + 1, y2 + 1);
}

void Graphics::drawText(int x, int y, std::string_view text) {
  // Measured in bytes, so a text with UTF-8 letters reports more than it draws: a two-byte letter
  // counts 16 pixels here and fills 8.
  touched(x, y, x + GlyphSize * static_cast<int>(text.size()), y + GlyphSize);
  // Repeats the colour in all eight bytes, so 2 becomes 0x0202020202020202.
  const std::uint64_t ink = 0x0101010101010101ull * colour_;
  // Bytes still to come of a UTF-8 letter whose "?" is drawn.
  int following = 0;
  for (unsigned char c : text) {
    if (c >= 0x80) {
      // A letter beyond ASCII (only names the user gave have them) is one "?"; a stray byte too.
      const bool continues = (c & 0xC0) == 0x80;
      // The rest of a letter already drawn as "?" takes no space, so x stays where it is.
      if (continues && following > 0) {
        --following;
        continue;
      }
      // The lead byte tells how many bytes follow: 0xC3 one, 0xE2 two, 0xF0 three. A stray
      // continuation byte expects none, so the next stray gets its own "?".
      following = continues ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      c = '?';
    } else {
      following = 0;
    }
    // A code without a glyph draws nothing but still moves x on by one cell.
    if (c >= FirstGlyphCode && c <= LastGlyphCode && x < ScreenWidth) {
      const auto& glyph = glyphs_[c - FirstGlyphCode];
      // The fast path writes eight bytes from x, which would spill into the neighbouring row for a
      // glyph that crosses a side of the screen; such a glyph is drawn pixel by pixel.
      const bool inside = x >= 0 && x <= ScreenWidth - GlyphSize;
      for (int row = 0; row < GlyphSize; ++row) {
        const int py = y + row;
        if (py < 0 || py >= ScreenHeight || glyph[row] == 0) continue;
        std::uint8_t* line = drawRow(py);
        if (inside) {
          // The whole glyph row at once: its set pixels take the ink, the others keep theirs.
          const std::uint64_t mask = GlyphRowMasks[glyph[row]];
          std::uint64_t pixels;
          // Copied through memcpy because line + x need not be aligned for a 64-bit word.
          std::memcpy(&pixels, line + x, sizeof pixels);
          pixels = (pixels & ~mask) | (ink & mask);
          std::memcpy(line + x, &pixels, sizeof pixels);
          continue;
        }
        for (int col = 0; col < GlyphSize; ++col) {
          const int px = x + col;
          if ((glyph[row] & (0x80 >> col)) && px >= 0 && px < ScreenWidth) line[px] = colour_;
        }
      }
    }
    x += GlyphSize;
  }
}

// Both corners are included and may come in either order. The image keeps the full size asked for:
// from x -2 to 5 it is 8 wide, and screen column 0 lands in its column 2.
Image Graphics::captureImage(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Image image;
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, Black);
  // Only the part on the screen is copied, a row at a time; the rest stays black.
  const int left = std::max(x1, 0);
  const int right = std::min(x2, ScreenWidth - 1);
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, ScreenHeight - 1);
  if (left > right || top > bottom) return image;
  const std::uint8_t* page = screen_.page(drawPage_);
  for (int y = top; y <= bottom; ++y)
    copyRow(&image.pixels[static_cast<std::size_t>(y - y1) * image.width + (left - x1)],
            page + static_cast<std::size_t>(y) * ScreenWidth + left,
            static_cast<std::size_t>(right - left + 1));
  return image;
}

void Graphics::putImage(int x, int y, const Image& image) {
  putRows(x, y, image.width, image.height, image.pixels.data(),
          static_cast<std::size_t>(image.width));
}

void Graphics::putRows(int x, int y, int width, int height, const std::uint8_t* source,
                       std::size_t pitch) {
  // These bounds are in the source's own coordinates. With x = -3 and a width of 10, left is 3,
  // and the 7 remaining columns start at screen column 0.
  const int left = std::max(0, -x);
  const int top = std::max(0, -y);
  const int right = std::min(width, ScreenWidth - x);
  const int bottom = std::min(height, ScreenHeight - y);
  if (left >= right || top >= bottom) return;
  const auto span = static_cast<std::size_t>(right - left);
  source += static_cast<std::size_t>(top) * pitch + static_cast<std::size_t>(left);
  std::uint8_t* target = drawRow(y + top) + x + left;
  for (int row = top; row < bottom; ++row) {
    copyRow(target, source, span);
    source += pitch;
    target += ScreenWidth;
  }
  touched(x + left, y + top, x + right, y + bottom);
}

void Graphics::putPieceBands(int x, int y, int count, int bands, int height,
                             const PieceSource& source) {
  const int width = PieceWidth * count;
  const int tall = height * bands;
  // The block routine works on groups of eight pieces and is given no clipping bounds, so any
  // other count, or a block partly off the screen, goes piece by piece through putRows, which
  // clips and reports each one.
  if (count % 8 != 0 || x < 0 || y < 0 || x + width > ScreenWidth || y + tall > ScreenHeight) {
    for (int b = 0; b < bands; ++b)
      for (int k = 0; k < count; ++k)
        putRows(x + PieceWidth * k, y + height * b, PieceWidth, height, source.piece(b, k),
                PieceSlot);
    return;
  }
  putPieceRows_(drawRow(y) + x, source, count / 8, bands, height);
  touched(x, y, x + width, y + tall);
}

namespace {

bool passedOver(const InputEvent& input) {
  return input.kind == InputEvent::Kind::Move || input.kind == InputEvent::Kind::Release;
}

}  // namespace

bool Graphics::InputWait::await_ready() {
  // Outside Take mode a move or release left over from an earlier wait is dropped, so that the
  // coroutine suspends until something else comes.
  if (mode_ != Mode::Take && graphics_.ahead_ && passedOver(*graphics_.ahead_))
    graphics_.ahead_.reset();
  return graphics_.ahead_.has_value();
}

void Graphics::InputWait::await_suspend(coro::coroutine_handle<> waiting) {
  graphics_.waiter_ = waiting;
  // Tells deliver() to drop moves and releases without waking this coroutine.
  graphics_.passOverMoves_ = mode_ != Mode::Take;
}

InputEvent Graphics::InputWait::await_resume() {
  // Resumed without an event means that the input has ended. The stored reason is cleared as it is
  // thrown, so it is raised once; without one the program ends with code 0.
  if (!graphics_.ahead_) {
    if (graphics_.endedBy_) std::rethrow_exception(std::exchange(graphics_.endedBy_, nullptr));
    throw ProgramEnd{0};
  }
  // Only Take removes the event; the other modes leave it in ahead_ for the next wait to find.
  if (mode_ == Mode::Take) return *std::exchange(graphics_.ahead_, std::nullopt);
  return *graphics_.ahead_;
}

// Events that are neither a key nor a close are read and lost here.
Task<std::uint8_t> Graphics::readKey() {
  for (;;) {
    const InputEvent input = co_await readInput();
    if (input.isKey()) co_return input.byte;
    if (input.kind == InputEvent::Kind::Close) throw ProgramEnd{0};
  }
}

void Graphics::deliver(const InputEvent& input) {
  if (passOverMoves_ && passedOver(input)) return;
  ahead_ = input;
  resumeWaiter();
}

void Graphics::endInput(std::exception_ptr reason) {
  // With nobody waiting the reason is not kept.
  if (!waiter_) return;
  endedBy_ = reason;
  resumeWaiter();
}

int Graphics::randomBelow(int n) {
  seed_ = seed_ * 134775813u + 1u;
  // Scales the seed as a fraction of 2^32 instead of taking a remainder: a seed of 0x80000000 with
  // n = 10 gives 5. The result runs from 0 to n - 1, so n should be positive.
  return static_cast<int>((static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(n)) >>
                          32);
}

}  // namespace mapedit
