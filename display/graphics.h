#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "display/key_source.h"
#include "display/palette.h"

namespace mapedit {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// A rectangle of palette indices copied from a page, row after row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The two 640 x 480 pages of palette indices. Page 0 is the one on display.
class Screen {
 public:
  Screen();
  const std::uint8_t* page(int n) const { return pages_[n].data(); }
  std::uint8_t* page(int n) { return pages_[n].data(); }
  std::uint8_t pixel(int n, int x, int y) const {
    return pages_[n][static_cast<std::size_t>(y * ScreenWidth + x)];
  }
  // Changes whenever page 0 may have changed, so a host presents only new pictures. Drawing
  // only marks the page; the count moves on when it is next asked for, so that a redraw of
  // thousands of sprites costs one flag store each rather than a chain of increments.
  std::uint64_t version() const {
    if (changed_) {
      ++version_;
      changed_ = false;
    }
    return version_;
  }
  void touch(int n) {
    if (n == 0) changed_ = true;
  }

 private:
  std::array<std::vector<std::uint8_t>, 2> pages_;
  mutable std::uint64_t version_ = 1;
  mutable bool changed_ = false;
};

// The drawing and keyboard services that everything the editor shows goes through.
class Graphics {
 public:
  explicit Graphics(KeySource& keys);
  // Keeps a pointer into its own screen.
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  void openGraphics();
  void closeGraphics();
  bool isOpen() const { return open_; }
  int maxX() const { return ScreenWidth - 1; }
  int maxY() const { return ScreenHeight - 1; }
  void setFullViewport() {}
  void clearScreen();
  void setColour(int colour) { colour_ = static_cast<std::uint8_t>(colour & 15); }
  int colour() const { return colour_; }
  void setBackColour(int colour) { backColour_ = static_cast<std::uint8_t>(colour & 15); }
  void putPixel(int x, int y, int colour);
  void drawRectangle(int x1, int y1, int x2, int y2);
  void drawText(int x, int y, std::string_view text);
  Image captureImage(int x1, int y1, int x2, int y2) const;
  // Copies the image with its top-left corner at (x, y), clipped at the screen's edges.
  [[gnu::always_inline]] void putImage(int x, int y, const Image& image) {
    // The map views put thousands of small sprites per redraw, all inside the screen: those
    // take the inline path, decided once per image; only images across an edge are clipped.
    // In 64 bits a negative position or size turns into a huge sum, so two tests do.
    const auto right =
        std::uint64_t{static_cast<std::uint32_t>(x)} + static_cast<std::uint32_t>(image.width);
    const auto bottom =
        std::uint64_t{static_cast<std::uint32_t>(y)} + static_cast<std::uint32_t>(image.height);
    if (right <= ScreenWidth && bottom <= ScreenHeight) [[likely]] {
      copyRows(drawRow(y) + x, image.pixels.data(), image.width, image.height);
    } else {
      putClippedImage(x, y, image);
    }
    screen_.touch(drawPage_);
  }
  void setDrawPage(int page) {
    drawPage_ = page & 1;
    drawBase_ = screen_.page(drawPage_);
  }
  int drawPage() const { return drawPage_; }

  template <int Width, int Height>
  class InsidePuts;

  std::uint8_t readKey();
  bool keyPressed();
  // Blocks until a key byte is waiting and leaves it in the stream.
  void waitForKey();

  static std::uint8_t toUpper(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
  }
  int randomBelow(int n);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  template <int Width, int Height>
  friend class InsidePuts;

  void putClippedImage(int x, int y, const Image& image);
  static void copyOtherRows(std::uint8_t* target, const std::uint8_t* source, std::size_t width,
                            int height);
  [[gnu::always_inline]] static void copyRows(std::uint8_t* target, const std::uint8_t* source,
                                              int width, int height);
  void horizontalLine(int x1, int x2, int y);
  void verticalLine(int x, int y1, int y2);
  std::uint8_t* drawRow(int y) { return drawBase_ + static_cast<std::size_t>(y) * ScreenWidth; }

  KeySource& keys_;
  Screen screen_;
  bool open_ = false;
  int drawPage_ = 0;
  std::uint8_t* drawBase_ = screen_.page(0);
  std::uint8_t colour_ = White;
  std::uint8_t backColour_ = Black;
  std::uint32_t seed_ = 0;
  std::array<std::array<std::uint8_t, 8>, 95> glyphs_{};
};

namespace detail {

// One row of w bytes (Span <= w <= 2 * Span) as two overlapping pieces of Span bytes: a fixed
// number of plain loads and stores, whatever w is.
template <std::size_t Span>
inline void copyRowInPair(std::uint8_t* target, const std::uint8_t* source, std::size_t width) {
  std::uint8_t head[Span];
  std::uint8_t last[Span];
  std::memcpy(head, source, Span);
  std::memcpy(last, source + width - Span, Span);
  std::memcpy(target, head, Span);
  std::memcpy(target + width - Span, last, Span);
}

// The sprite sizes, unrolled completely.
template <std::size_t Width, std::size_t... Row>
inline void copyFixedRows(std::uint8_t* target, const std::uint8_t* source,
                          std::index_sequence<Row...>) {
  constexpr std::size_t Span = Width >= 8 ? 8 : 4;
  (copyRowInPair<Span>(target + Row * ScreenWidth, source + Row * Width, Width), ...);
}

// Bytes First..First + Count - 1 of a word loaded from memory, as the low bytes of the result.
template <unsigned First, unsigned Count>
constexpr std::uint64_t bytesOf(std::uint64_t word) {
  return std::endian::native == std::endian::little ? word >> (8 * First)
                                                    : word >> (8 * (8 - First - Count));
}

// Row Row of a sprite, as few stores as its width allows and nothing beside it: 5 bytes as
// 4 + 1 from one 8-byte load (the last row is loaded from 3 bytes earlier so as to stay inside
// the image), 10 bytes as 8 + 2.
template <std::size_t Width, std::size_t Height, std::size_t Row>
[[gnu::always_inline]] inline void copyInsideRow(std::uint8_t* target, const std::uint8_t* source) {
  static_assert((Width == 5 || Width == 10) && Width * Height >= 8);
  target += Row * ScreenWidth;
  if constexpr (Width == 5) {
    constexpr std::size_t At = std::min(Row * Width, Width * Height - 8);
    constexpr auto Skip = static_cast<unsigned>(Row * Width - At);
    std::uint64_t bits;
    std::memcpy(&bits, source + At, 8);
    const auto head = static_cast<std::uint32_t>(bytesOf<Skip, 4>(bits));
    std::memcpy(target, &head, 4);
    target[4] = static_cast<std::uint8_t>(bytesOf<Skip + 4, 1>(bits));
  } else {
    source += Row * Width;
    std::uint64_t head;
    std::uint16_t tail;
    std::memcpy(&head, source, 8);
    std::memcpy(&tail, source + 8, 2);
    std::memcpy(target, &head, 8);
    std::memcpy(target + 8, &tail, 2);
  }
}

template <std::size_t Width, std::size_t Height, std::size_t... Row>
[[gnu::always_inline]] inline void copyInsideRows(std::uint8_t* target, const std::uint8_t* source,
                                                  std::index_sequence<Row...>) {
  (copyInsideRow<Width, Height, Row>(target, source), ...);
}

}  // namespace detail

[[gnu::always_inline]] inline void Graphics::copyRows(std::uint8_t* target,
                                                      const std::uint8_t* source, int width,
                                                      int height) {
  // Only the two sprite sizes inline, so that the code that draws map cells stays small.
  if (width == 5 && height == 5) {
    detail::copyFixedRows<5>(target, source, std::make_index_sequence<5>());
  } else if (width == 10 && height == 10) {
    detail::copyFixedRows<10>(target, source, std::make_index_sequence<10>());
  } else if (width > 0) {
    copyOtherRows(target, source, static_cast<std::size_t>(width), height);
  }
}

// Puts of Width x Height images that the caller has placed inside the screen, as the map views
// put thousands of sprites per redraw: the size and the clipping are settled once for the
// whole run instead of once per image, so a put is a fixed copy of the whole image. The caller
// checks the sizes (fits) and keeps its positions inside the screen; the page counts as drawn
// from the start of the run.
template <int Width, int Height>
class Graphics::InsidePuts {
 public:
  explicit InsidePuts(Graphics& graphics) : base_(graphics.drawBase_) {
    graphics.screen_.touch(graphics.drawPage_);
  }
  static bool fits(const Image& image) {
    return image.width == Width && image.height == Height &&
           image.pixels.size() == std::size_t{Width * Height};
  }
  // pixels: those of an image that fits.
  [[gnu::always_inline]] void put(int x, int y, const std::uint8_t* pixels) const {
    assert(x >= 0 && y >= 0 && x + Width <= ScreenWidth && y + Height <= ScreenHeight);
    detail::copyInsideRows<Width, Height>(base_ + static_cast<std::size_t>(y) * ScreenWidth + x,
                                          pixels, std::make_index_sequence<Height>());
  }

 private:
  std::uint8_t* base_;
};

}  // namespace mapedit
