// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/map_picture.h"

#include <algorithm>
#include <cstdint>

#include "display/palette.h"

namespace mapedit {

namespace {

constexpr int ScreenRows = ScreenHeight / LargeCellSize;
static_assert(LargeCellSize * MapColumns == ScreenWidth && MapRows % ScreenRows == 0,
              "the large map is whole screens of rows");

// Input for a screen that only draws.
class NoInput : public KeySource {
 public:
  bool waitForInput(const Screen&) override { return false; }
  bool inputWaiting() override { return false; }
  InputEvent takeInput() override { return {}; }
};

// What one pixel of a shrunk line covers of the line it is shrunk from: the source pixels from
// `first` on, each with the length of it that lies inside, counted in whole numbers so that
// the means come out the same on every machine.
struct Span {
  int first = 0;
  std::vector<std::int64_t> lengths;
};

// Lengths are in units of 1 / `target` of a source pixel: target pixel i covers
// [i * source, (i + 1) * source), source pixel s covers [s * target, (s + 1) * target), and the
// lengths of each span add up to `source`.
std::vector<Span> spans(int source, int target) {
  std::vector<Span> result(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const std::int64_t begin = std::int64_t{i} * source;
    const std::int64_t end = begin + source;
    Span& span = result[static_cast<std::size_t>(i)];
    span.first = static_cast<int>(begin / target);
    for (std::int64_t s = span.first; s * target < end; ++s)
      span.lengths.push_back(std::min(end, (s + 1) * target) - std::max(begin, s * target));
  }
  return result;
}

}  // namespace

Image drawMapPicture(const MapRenderer& renderer, const GameBlock& block, MapFlags flags,
                     MapPictureSize size) {
  // A screen of its own, black as both views start from.
  NoInput none;
  Graphics graphics(none);
  if (size == MapPictureSize::Small) {
    renderer.drawSmallRows(graphics, block, flags, 1, MapRows);
    return graphics.captureImage(0, 0, SmallCellSize * MapColumns - 1, SmallCellSize * MapRows - 1);
  }
  Image picture;
  picture.width = LargeCellSize * MapColumns;
  picture.height = LargeCellSize * MapRows;
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  // A screenful of rows at a time.
  for (int first = 1; first <= MapRows; first += ScreenRows) {
    renderer.drawLargeRows(graphics, block, flags, first, ScreenRows);
    const Image shown = graphics.captureImage(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    picture.pixels.insert(picture.pixels.end(), shown.pixels.begin(), shown.pixels.end());
  }
  return picture;
}

Image scaledImage(const Image& image, int factor) {
  Image scaled;
  scaled.width = image.width * factor;
  scaled.height = image.height * factor;
  scaled.pixels.resize(static_cast<std::size_t>(scaled.width) * scaled.height);
  auto out = scaled.pixels.begin();
  for (int y = 0; y < image.height; ++y) {
    const auto rowStart = out;
    for (int x = 0; x < image.width; ++x) out = std::fill_n(out, factor, image.at(x, y));
    // The other rows of the square repeat the first.
    for (int k = 1; k < factor; ++k) out = std::copy(rowStart, rowStart + scaled.width, out);
  }
  return scaled;
}

RgbImage shrunkToFit(const Image& image, int side) {
  const std::int64_t longer = std::max(image.width, image.height);
  const auto fitted = [&](int length) {
    return std::max(1, static_cast<int>((2 * length * side + longer) / (2 * longer)));
  };
  RgbImage shrunk;
  shrunk.width = fitted(image.width);
  shrunk.height = fitted(image.height);
  const std::vector<Span> across = spans(image.width, shrunk.width);
  const std::vector<Span> down = spans(image.height, shrunk.height);

  // Every source row shrunk across first: a sum of red, green and blue for each target column.
  const std::size_t rowLength = static_cast<std::size_t>(shrunk.width) * 3;
  std::vector<std::int64_t> rows(static_cast<std::size_t>(image.height) * rowLength, 0);
  for (int y = 0; y < image.height; ++y) {
    std::int64_t* sums = &rows[static_cast<std::size_t>(y) * rowLength];
    for (const Span& span : across) {
      for (std::size_t k = 0; k < span.lengths.size(); ++k) {
        const Rgb colour = Palette[image.at(span.first + static_cast<int>(k), y) & 15];
        sums[0] += span.lengths[k] * colour.r;
        sums[1] += span.lengths[k] * colour.g;
        sums[2] += span.lengths[k] * colour.b;
      }
      sums += 3;
    }
  }
  // Then down, and each sum divided by the whole of its weights, rounded to the nearest.
  const std::int64_t whole = std::int64_t{image.width} * image.height;
  shrunk.pixels.resize(static_cast<std::size_t>(shrunk.height) * rowLength);
  auto out = shrunk.pixels.begin();
  for (const Span& span : down)
    for (std::size_t i = 0; i < rowLength; ++i) {
      std::int64_t sum = 0;
      for (std::size_t k = 0; k < span.lengths.size(); ++k)
        sum += span.lengths[k] * rows[(static_cast<std::size_t>(span.first) + k) * rowLength + i];
      *out++ = static_cast<std::uint8_t>((2 * sum + whole) / (2 * whole));
    }
  return shrunk;
}

}  // namespace mapedit
