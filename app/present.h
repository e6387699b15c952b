#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

// Converts page 0 into ScreenWidth x ScreenHeight 32-bit pixels, `pitch` pixels apart from
// one row to the next (a streaming texture's rows may be padded).
void presentPage(const Screen& screen, std::uint32_t* pixels, std::size_t pitch = ScreenWidth);

}  // namespace mapedit
