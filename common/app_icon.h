// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace mapedit {

// The program's icon, made from the editor's own Fortress sprite: the 10 x 10 sprite of the
// zoom view scaled by the largest whole factor that fits and centred on a transparent square
// (4 times, 40 pixels, on 48; 25 times, 250 pixels, on 256), so that every pixel of the sprite
// stays a crisp square of one colour. RGBA rows of size x size pixels.
std::vector<std::uint8_t> appIconPixels(int size);

}  // namespace mapedit
