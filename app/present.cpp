#include "app/present.h"

#include <bit>
#include <cstring>

namespace mapedit {

namespace {

// Two neighbouring pixels at once: entry (second << 4 | first) holds both colours, the first
// in the low half so that one 64-bit store on a little-endian machine puts them in order.
struct PairTable {
  std::array<std::uint64_t, 256> pairs{};
  constexpr PairTable() {
    for (std::size_t i = 0; i < pairs.size(); ++i)
      pairs[i] = PresentColours[i & 15] | (std::uint64_t{PresentColours[i >> 4]} << 32);
  }
};
constexpr PairTable Pairs;

void presentRow(const std::uint8_t* in, std::uint32_t* out) {
  if constexpr (std::endian::native == std::endian::little) {
    for (int x = 0; x < ScreenWidth; x += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, in + x, sizeof eight);
      // Folds each byte pair into one table index: the low byte of every 16-bit lane becomes
      // first | second << 4.
      eight &= 0x0F0F0F0F0F0F0F0Full;
      eight |= eight >> 4;
      const std::uint64_t four[4] = {Pairs.pairs[eight & 0xFF], Pairs.pairs[(eight >> 16) & 0xFF],
                                     Pairs.pairs[(eight >> 32) & 0xFF],
                                     Pairs.pairs[(eight >> 48) & 0xFF]};
      std::memcpy(out + x, four, sizeof four);
    }
  } else {
    for (int x = 0; x < ScreenWidth; ++x) out[x] = PresentColours[in[x] & 15];
  }
}

}  // namespace

void presentPage(const Screen& screen, std::uint32_t* pixels, std::size_t pitch) {
  static_assert(ScreenWidth % 8 == 0);
  const std::uint8_t* source = screen.page(0);
  for (int y = 0; y < ScreenHeight; ++y)
    presentRow(source + static_cast<std::size_t>(y) * ScreenWidth,
               pixels + static_cast<std::size_t>(y) * pitch);
}

}  // namespace mapedit
