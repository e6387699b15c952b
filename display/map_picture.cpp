// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/map_picture.h"

#include <algorithm>

namespace mapedit {

namespace {

constexpr int ZoomBands = 3;
static_assert(LargeCellSize * MapColumns == ScreenWidth, "a zoom band is as wide as the screen");

}  // namespace

Image drawMapPicture(Views& views, MapPictureSize size) {
  Graphics& graphics = views.graphics;
  // Both views start from a black screen.
  graphics.setBackColour(Black);
  graphics.clearScreen();
  if (size == MapPictureSize::Small) {
    views.drawFullMap();
    return graphics.captureImage(0, 0, SmallCellSize * MapColumns - 1, SmallCellSize * MapRows - 1);
  }
  Image picture;
  picture.width = LargeCellSize * MapColumns;
  picture.height = LargeCellSize * MapRows;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, Black);
  // Each band fills the screen from its first row on; they overlap, and together cover the map.
  for (int band = 1; band <= ZoomBands; ++band) {
    views.state.zoomBand = static_cast<std::uint8_t>(band);
    views.showZoomBand();
    const int top = LargeCellSize * (views.state.zoomFirstRow - 1);
    const int rows = std::min(ScreenHeight, picture.height - top);
    const Image shown = graphics.captureImage(0, 0, picture.width - 1, rows - 1);
    std::copy(shown.pixels.begin(), shown.pixels.end(),
              picture.pixels.begin() + static_cast<std::ptrdiff_t>(top) * picture.width);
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

}  // namespace mapedit
