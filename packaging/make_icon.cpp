// SPDX-License-Identifier: GPL-3.0-or-later
// make-icon SIZE OUTPUT.png: the desktop icon of one size, made at build time from the editor's
// own Fortress sprite (4 times, 40 pixels, on 48; 25 times, 250 pixels, on 256).
#include <png.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "gamedata/program_end.h"
#include "program_support/program_icon.h"

namespace {

bool parseSize(std::string_view text, int& size) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size() &&
         size >= mapedit::SmallestProgramIcon && size <= mapedit::LargestProgramIcon;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  if (argc != 3 || !parseSize(argv[1], size)) {
    std::fprintf(stderr, "usage: make-icon SIZE OUTPUT.png  (SIZE %d..%d)\n",
                 mapedit::SmallestProgramIcon, mapedit::LargestProgramIcon);
    return mapedit::UsageExitCode;
  }
  const std::vector<std::uint8_t> rgba = mapedit::programIconPixels(size);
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
