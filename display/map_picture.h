// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "display/graphics.h"
#include "display/map_renderer.h"
#include "gamedata/game_block.h"

namespace mapedit {

// The cells of a whole-map picture: the small map's or the zoom view's.
enum class MapPictureSize { Small, Large };

// The whole map of `block` as the map views draw it under the display flags: the small map,
// 320 x 480, or the zoom view's bands one under the other, 640 x 960.
Image drawMapPicture(const MapRenderer& renderer, const GameBlock& block, MapFlags flags,
                     MapPictureSize size);

// Each pixel of `image` as a square of factor x factor pixels.
Image scaledImage(const Image& image, int factor);

// A picture in 24-bit colour: three bytes a pixel (red, green, blue), row by row.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// `image` shrunk to fit a square of `side` pixels, smaller than its longer side, its
// proportions kept (each side rounded, at least 1 pixel): each pixel is the mean colour of the
// part of `image` it covers, each pixel there counted by how much of it lies inside.
RgbImage shrunkToFit(const Image& image, int side);

}  // namespace mapedit
