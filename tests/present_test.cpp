#include <gtest/gtest.h>

#include <vector>

#include "app/present.h"

namespace mapedit {
namespace {

TEST(PresentTest, ColoursAreTheOpaqueDefaultPalette) {
  const std::uint32_t expected[16] = {
      0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
      0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
      0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
  };
  for (int i = 0; i < 16; ++i) EXPECT_EQ(PresentColours[i], expected[i]) << "index " << i;
}

// Every pixel lands at its own place in its own colour, only page 0 is shown, and the padding
// a texture may have after each row is left alone.
TEST(PresentTest, ConvertsPageZeroRowByRowIntoPaddedRows) {
  Screen screen;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      screen.page(0)[y * ScreenWidth + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
      screen.page(1)[y * ScreenWidth + x] = White;
    }
  constexpr std::size_t Pitch = ScreenWidth + 3;
  constexpr std::uint32_t Padding = 0x12345678;
  std::vector<std::uint32_t> pixels(Pitch * ScreenHeight, Padding);
  presentPage(screen, pixels.data(), Pitch);

  int wrong = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x)
      wrong += pixels[y * Pitch + x] != PresentColours[screen.pixel(0, x, y)];
    for (std::size_t x = ScreenWidth; x < Pitch; ++x) wrong += pixels[y * Pitch + x] != Padding;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(pixels[0], PresentColours[0]);
  EXPECT_EQ(pixels[(ScreenHeight - 1) * Pitch + ScreenWidth - 1],
            PresentColours[(639 * 7 + 479 * 3) % 16]);
}

}  // namespace
}  // namespace mapedit
