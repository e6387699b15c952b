// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace mapedit {

namespace {

// libpng would print its messages: an error ends the write at the jump point, with the reason
// in errno when a write failed; a warning is of no use to anyone here.
[[noreturn]] void pngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// A picture begun and not finished is no picture: it goes, unless the path is a device or the
// like that we did not make.
void removeUnfinished(const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
}

// Writes a width x height PNG of the colour type and bit depth, the 16 colours as its palette
// when it has one; rowAt(y) gives row y as libpng takes it, from a buffer made before the jump
// point, so that nothing needs freeing after a jump.
template <typename RowAt>
bool writePng(int width, int height, int colourType, int bitDepth, int compression,
              const std::string& path, std::string& error, RowAt rowAt) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    file.reset();
    removeUnfinished(path);
    error = "out of memory";
    return false;
  }
  errno = 0;
  if (setjmp(png_jmpbuf(png))) {
    const int number = errno;
    png_destroy_write_struct(&png, &info);
    file.reset();
    removeUnfinished(path);
    error = path + ": " + (number != 0 ? std::strerror(number) : "PNG write failed");
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, compression);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    // Palette pictures pack best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = {Palette[i].r, Palette[i].g, Palette[i].b};
    png_set_PLTE(png, info, colours, 16);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rowAt(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) {
    error = path + ": " + std::strerror(errno);
    file.reset();
    removeUnfinished(path);
    return false;
  }
  return true;
}

}  // namespace

bool writeIndexedPng(const std::uint8_t* pixels, int width, int height, std::size_t pitch,
                     int compression, const std::string& path, std::string& error) {
  // 16 colours take four bits a pixel.
  std::vector<png_byte> row((static_cast<std::size_t>(width) + 1) / 2);
  const std::size_t pairs = static_cast<std::size_t>(width) / 2;
  return writePng(width, height, PNG_COLOR_TYPE_PALETTE, 4, compression, path, error, [&](int y) {
    const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * pitch;
    for (std::size_t i = 0; i < pairs; ++i)
      row[i] = static_cast<png_byte>((line[2 * i] & 15) << 4 | (line[2 * i + 1] & 15));
    if (width % 2 != 0) row[pairs] = static_cast<png_byte>((line[2 * pairs] & 15) << 4);
    return row.data();
  });
}

bool writeRgbPng(const std::uint8_t* pixels, int width, int height, int compression,
                 const std::string& path, std::string& error) {
  const std::size_t pitch = static_cast<std::size_t>(width) * 3;
  return writePng(width, height, PNG_COLOR_TYPE_RGB, 8, compression, path, error,
                  [&](int y) { return pixels + static_cast<std::size_t>(y) * pitch; });
}

bool writePagePng(const Screen& screen, int n, const std::string& path, std::string& error) {
  // The screen is long runs of a few colours, which zlib's fastest level packs nearly as well
  // as its default (a title screen: 14 KB against 10 KB) in a fifth of the time.
  return writeIndexedPng(screen.page(n), ScreenWidth, ScreenHeight, ScreenWidth,
                         FastestPngCompression, path, error);
}

}  // namespace mapedit
