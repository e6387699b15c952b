// SPDX-License-Identifier: GPL-3.0-or-later
// make-icon: the desktop icon, made at build time from the editor's own Fortress sprite. The
// 10 x 10 sprite of the zoom view is scaled by the largest whole factor that fits and centred
// on a transparent square (4 times, 40 pixels, on 48; 25 times, 250 pixels, on 256), so that
// every pixel of the sprite stays a crisp square of one colour.
#include <png.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/editor_app.h"
#include "common/script_keys.h"
#include "display/palette.h"
#include "gamedata/game_block.h"
#include "gamedata/program_end.h"

namespace {

constexpr int SmallestIcon = 16;
constexpr int LargestIcon = 1024;

// The sprite as the editor builds it at start-up.
mapedit::Image fortressSprite() {
  mapedit::ScriptKeys noKeys;
  auto editor = std::make_unique<mapedit::Editor>(noKeys);
  editor->startUp();
  return editor->sprites.large[mapedit::FortressIcon];
}

// RGBA rows of a size x size icon: the sprite blown up and centred, the rest transparent.
std::vector<std::uint8_t> iconPixels(const mapedit::Image& sprite, int size) {
  const int factor = size / std::max(sprite.width, sprite.height);
  const int left = (size - factor * sprite.width) / 2;
  const int top = (size - factor * sprite.height) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size) * 4, 0);
  for (int y = 0; y < factor * sprite.height; ++y)
    for (int x = 0; x < factor * sprite.width; ++x) {
      const mapedit::Rgb colour = mapedit::Palette[sprite.at(x / factor, y / factor) & 15];
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(top + y) * size + left + x) * 4];
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
      p[3] = 255;
    }
  return rgba;
}

bool parseSize(std::string_view text, int& size) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size() && size >= SmallestIcon &&
         size <= LargestIcon;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  if (argc != 3 || !parseSize(argv[1], size)) {
    std::fprintf(stderr, "usage: make-icon SIZE OUTPUT.png  (SIZE %d..%d)\n", SmallestIcon,
                 LargestIcon);
    return mapedit::UsageExitCode;
  }
  const std::vector<std::uint8_t> rgba = iconPixels(fortressSprite(), size);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[2], 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "make-icon: cannot write %s: %s\n", argv[2], image.message);
    return 1;
  }
  return 0;
}
