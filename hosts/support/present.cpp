// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/support/present.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "display/short_copy.h"
#include "hosts/support/same_bytes.h"

namespace mapedit {

namespace {

// Places the editor's screen in a window, turns its colour numbers into 32-bit pixels and finds
// what has changed since it was last shown. Placement uses whole-number scales, and the same scale
// and offsets lead a window position back to a screen pixel. For changes, a private copy of page 0
// is compared with the screen row by row and brought up to date in the same pass. The differences
// come back as a short list of rectangles.
constexpr std::size_t PageSize = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;

// Copied rather than read through a cast pointer, since `at` may have any alignment.
std::uint64_t word(const std::uint8_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// Where in memory order the first and the last differing byte of two unequal words lie.
int firstByteOf(std::uint64_t differs) {
  // On a little-endian machine a difference of 0xFF0000 has 16 zero bits below it, so byte 2 is
  // the first. A zero argument would give 8, past the word.
  return (std::endian::native == std::endian::little ? std::countr_zero(differs)
                                                     : std::countl_zero(differs)) /
         8;
}
int lastByteOf(std::uint64_t differs) {
  // The same 0xFF0000 has 40 zero bits above it: 7 - 40 / 8 = 2.
  return 7 - (std::endian::native == std::endian::little ? std::countl_zero(differs)
                                                         : std::countr_zero(differs)) /
                 8;
}

// Gathers all four differences before testing, so 32 bytes cost one branch.
bool same32(const std::uint8_t* a, const std::uint8_t* b) {
  return ((word(a) ^ word(b)) | (word(a + 8) ^ word(b + 8)) | (word(a + 16) ^ word(b + 16)) |
          (word(a + 24) ^ word(b + 24))) == 0;
}

// The first and one past the last index where two rows of `width` bytes differ; they do.
// Many bytes at a time: a changed row mostly differs in a few pixels far from its ends.
std::pair<std::size_t, std::size_t> differingSpan(const std::uint8_t* a, const std::uint8_t* b,
                                                  std::size_t width) {
  std::size_t from = 0;
  while (from + 32 <= width && same32(a + from, b + from)) from += 32;
  while (from + 8 <= width && word(a + from) == word(b + from)) from += 8;
  // With eight bytes left, the loop above stopped because they differ. With fewer, single bytes
  // are tried, and that ends only because the rows are known to differ.
  if (from + 8 <= width)
    from += static_cast<std::size_t>(firstByteOf(word(a + from) ^ word(b + from)));
  else
    while (a[from] == b[from]) ++from;
  std::size_t to = width;
  while (to >= from + 32 && same32(a + to - 32, b + to - 32)) to -= 32;
  while (to >= from + 8 && word(a + to - 8) == word(b + to - 8)) to -= 8;
  // If byte 2 of the last word is the last to differ, `to` drops by 7 - 2 = 5 and stands just past
  // it.
  if (to >= from + 8)
    to -= 7 - static_cast<std::size_t>(lastByteOf(word(a + to - 8) ^ word(b + to - 8)));
  else
    while (a[to - 1] == b[to - 1]) --to;
  return {from, to};
}

}  // namespace

// The largest whole scale that fits both ways, but at least 1 even when the window is smaller than
// the screen.
int fittingScale(int width, int height) {
  return std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
}

// A window of 1300 x 1000 gives scale 2, left 10 and top 20. In a smaller window than the screen
// the offsets turn negative.
Placement placementIn(int width, int height) {
  const int scale = fittingScale(width, height);
  return {scale, (width - ScreenWidth * scale) / 2, (height - ScreenHeight * scale) / 2};
}

namespace {

// Floor division, so that the column left of the picture is not taken for its first.
ScreenPoint unclampedPointAt(const Placement& at, int x, int y) {
  const auto along = [&](int window, int offset) {
    // With offset 10 and scale 2, window column 9 gives -1, where plain division would round to 0.
    const int from = window - offset;
    return from < 0 ? -1 : from / at.scale;
  };
  return {along(x, at.left), along(y, at.top)};
}

}  // namespace

std::optional<ScreenPoint> screenPointAt(const Placement& at, int x, int y) {
  const ScreenPoint point = unclampedPointAt(at, x, y);
  if (point.x < 0 || point.x >= ScreenWidth || point.y < 0 || point.y >= ScreenHeight)
    return std::nullopt;
  return point;
}

// Positions outside the picture go to its nearest edge pixel instead of being refused.
ScreenPoint nearestScreenPointAt(const Placement& at, int x, int y) {
  const ScreenPoint point = unclampedPointAt(at, x, y);
  return {std::clamp(point.x, 0, ScreenWidth - 1), std::clamp(point.y, 0, ScreenHeight - 1)};
}

// Each table entry holds two pixels: index 0x21 has colour 1 in its low half and colour 2 in its
// high half.
PixelConverter::PixelConverter(const std::array<std::uint32_t, 16>& colours) : colours_(colours) {
  for (std::size_t i = 0; i < pairs_.size(); ++i)
    pairs_[i] = colours_[i & 15] | (std::uint64_t{colours_[i >> 4]} << 32);
}

void PixelConverter::convertRow(const std::uint8_t* in, int count, std::uint32_t* out,
                                int scale) const {
  int x = 0;
  // The low half of a pair comes first in memory only on a little-endian machine, and pairs fit
  // only unscaled pixels.
  if (scale == 1 && std::endian::native == std::endian::little) {
    for (; x + 8 <= count; x += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, in + x, sizeof eight);
      // Folds each byte pair into one table index: the low byte of every 16-bit lane becomes
      // first | second << 4.
      eight &= 0x0F0F0F0F0F0F0F0Full;
      // Pixels 1 and 2 form the lane 0x0201, which becomes 0x0221; the mask below keeps 0x21.
      eight |= eight >> 4;
      const std::uint64_t four[4] = {pairs_[eight & 0xFF], pairs_[(eight >> 16) & 0xFF],
                                     pairs_[(eight >> 32) & 0xFF], pairs_[(eight >> 48) & 0xFF]};
      std::memcpy(out + x, four, sizeof four);
    }
  }
  // Finishes the last few pixels, or does the whole row when the fast path is not taken.
  for (; x < count; ++x) std::fill_n(out + x * scale, scale, colours_[in[x] & 15]);
}

// `target` is where the top left of the clipped area goes, not that of the screen, and `pitch`
// counts pixels, not bytes.
void PixelConverter::convert(const Screen& screen, const Rect& area, std::uint32_t* target,
                             std::size_t pitch, int scale) const {
  const Rect part = area.intersected(WholeScreen);
  if (part.empty() || scale < 1) return;
  const auto rowBytes = static_cast<std::size_t>(part.width() * scale) * sizeof(std::uint32_t);
  for (int y = part.top; y < part.bottom; ++y) {
    const std::uint8_t* in = screen.page(0) + static_cast<std::size_t>(y) * ScreenWidth + part.left;
    convertRow(in, part.width(), target, scale);
    // Each screen row is converted once and then copied for its other `scale` - 1 lines.
    for (int copy = 1; copy < scale; ++copy) std::memcpy(target + copy * pitch, target, rowBytes);
    target += static_cast<std::size_t>(scale) * pitch;
  }
}

ShownPage::ShownPage() : shown_(PageSize) {
  bands_.reserve(ChangedArea::MaxRects * MaxBands);
}

// Afterwards update() finds only what was drawn since.
void ShownPage::showWhole(const Screen& screen) {
  std::copy_n(screen.page(0), PageSize, shown_.begin());
}

// The span looks into `bands_`, so it holds only until the next call.
std::span<const Rect> ShownPage::update(const Screen& screen, std::span<const Rect> areas) {
  bands_.clear();
  for (const Rect& area : areas) compare(screen, area);
  return bands_;
}

// Where areas overlap, the first has already updated the copy, so the second finds no difference
// there.
void ShownPage::compare(const Screen& screen, const Rect& area) {
  const Rect part = area.intersected(WholeScreen);
  if (part.empty()) return;
  // Bands of earlier areas are left out of the count, so rows are never joined to them.
  const std::size_t first = bands_.size();
  const auto width = static_cast<std::size_t>(part.width());
  for (int y = part.top; y < part.bottom; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * ScreenWidth + part.left;
    const std::uint8_t* now = screen.page(0) + start;
    std::uint8_t* shown = shown_.data() + start;
    if (sameBytes(now, shown, width)) continue;
    const auto [from, to] = differingSpan(now, shown, width);
    copyRow(shown + from, now + from, to - from);
    const Rect row = {part.left + static_cast<int>(from), y, part.left + static_cast<int>(to),
                      y + 1};
    const std::size_t count = bands_.size() - first;
    // Changed rows 10 and 11 share a band; row 20 starts another. Once the area has MaxBands, the
    // last one grows instead, taking in the unchanged rows between.
    if (count > 0 && (bands_.back().bottom == y || count == MaxBands))
      bands_.back() = bands_.back().united(row);
    else
      bands_.push_back(row);
  }
}

}  // namespace mapedit
