// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display/graphics.h"
#include "display/views.h"

namespace mapedit {

// The cells of a whole-map picture: the small map's or the zoom view's.
enum class MapPictureSize { Small, Large };

// The whole map as the map views draw it under the state's display flags, drawn on the draw
// page (which it leaves holding the last of it): the small map, 320 x 480, or the zoom view's
// bands one under the other, 640 x 960.
Image drawMapPicture(Views& views, MapPictureSize size);

// Each pixel of `image` as a square of factor x factor pixels.
Image scaledImage(const Image& image, int factor);

}  // namespace mapedit
