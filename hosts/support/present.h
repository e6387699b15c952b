// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "display/graphics.h"
#include "display/palette.h"

namespace mapedit {

// A palette colour as a 32-bit pixel 0xAARRGGBB, fully opaque (ARGB8888 in SDL's terms).
constexpr std::uint32_t presentColour(Rgb c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

inline constexpr std::array<std::uint32_t, 16> PresentColours = [] {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = presentColour(Palette[i]);
  return colours;
}();

// A palette colour as a browser canvas's pixel: red, green, blue and alpha bytes in memory,
// 0xAABBGGRR on a little-endian machine, as WebAssembly is.
constexpr std::uint32_t canvasColour(Rgb c) {
  return 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;
}

inline constexpr std::array<std::uint32_t, 16> CanvasColours = [] {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = canvasColour(Palette[i]);
  return colours;
}();

// The largest whole multiple of the screen that fits `width` x `height`, at least 1.
int fittingScale(int width, int height);

// Where the picture lies in a window: at the largest whole scale that fits, in the middle,
// black around it.
struct Placement {
  int scale;
  int left;
  int top;
};
Placement placementIn(int width, int height);

// The screen pixel a window pixel shows; none over the black around the picture.
struct ScreenPoint {
  int x;
  int y;
};
std::optional<ScreenPoint> screenPointAt(const Placement& at, int x, int y);
// The screen pixel nearest a window pixel, on the picture or off it.
ScreenPoint nearestScreenPointAt(const Placement& at, int x, int y);

// Turns page 0, whole or in part, into 32-bit pixels in a window's format.
class PixelConverter {
 public:
  // colours: the 16 palette colours as the window's pixels.
  explicit PixelConverter(const std::array<std::uint32_t, 16>& colours = PresentColours);
  // Converts `area` of page 0, each page pixel into a square of scale x scale pixels. `target`
  // is where the area's top-left pixel goes; rows lie `pitch` pixels apart.
  void convert(const Screen& screen, const Rect& area, std::uint32_t* target, std::size_t pitch,
               int scale = 1) const;

 private:
  void convertRow(const std::uint8_t* in, int count, std::uint32_t* out, int scale) const;

  std::array<std::uint32_t, 16> colours_;
  // Two neighbouring pixels at once: entry (second << 4 | first) holds both colours.
  std::array<std::uint64_t, 256> pairs_;
};

// What a window shows of page 0, so that a frame converts only the pixels that differ from it.
class ShownPage {
 public:
  // Bands of one area; a screen hands over at most ChangedArea::MaxRects areas.
  static constexpr std::size_t MaxBands = 8;

  ShownPage();
  // The whole of page 0 is shown.
  void showWhole(const Screen& screen);
  // Where the areas of page 0 differ from what is shown, which they then are: for each area in
  // turn, bands of rows, top to bottom, each as narrow as its differences; none when nothing
  // differs. A band may take in rows that do not differ once its area has MaxBands.
  std::span<const Rect> update(const Screen& screen, std::span<const Rect> areas);
  std::span<const Rect> update(const Screen& screen, const Rect& area) {
    return update(screen, std::span<const Rect>(&area, 1));
  }

 private:
  void compare(const Screen& screen, const Rect& area);

  std::vector<std::uint8_t> shown_;
  std::vector<Rect> bands_;
};

}  // namespace mapedit
