// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace mapedit {

// The sizes an icon may have: the sprite must fit at least once, and a desktop asks no more.
inline constexpr int SmallestProgramIcon = 16;
inline constexpr int LargestProgramIcon = 1024;

// The program's icon as `size` x `size` RGBA pixels, row by row: the editor's large Fortress
// sprite, as start-up builds it, blown up by the largest whole factor that fits and centred on
// a transparent square, so that every pixel of the sprite stays a crisp square of one colour.
// `size` lies in SmallestProgramIcon .. LargestProgramIcon.
std::vector<std::uint8_t> programIconPixels(int size);

}  // namespace mapedit
