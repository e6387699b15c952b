// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace mapedit {

inline constexpr int FirstGlyphCode = 32;
inline constexpr int LastGlyphCode = 126;
inline constexpr int GlyphSize = 8;

// One glyph per character code 32..126 (index = code - 32); row 0 is the top row; in each
// row string '#' is a set pixel and '.' a clear one, leftmost pixel first.
extern const std::array<std::array<const char*, 8>, 95> FontGlyphRows;

}  // namespace mapedit
