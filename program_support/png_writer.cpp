// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_support/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "gamedata/output_file.h"
#include "gamedata/program_end.h"

namespace mapedit {

namespace {

// libpng would print its messages: an error ends the picture at the jump point; a warning is of
// no use to anyone here.
[[noreturn]] void pngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// Pictures are made in memory and then written as every other file is: an old one is replaced
// only by a complete new one. The largest an old picture may be to be written over in place.
constexpr std::size_t PictureSizeCap = std::size_t{64} << 20;

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bool full = false;
  try {
    bytes.insert(bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  // Outside the handler: a jump must not leave one.
  if (full) png_error(png, "out of memory");
}
void flushNothing(png_structp) {}

// Out of line, so that no loop of it shares a frame with the jump point.
[[gnu::noinline]] std::vector<png_byte> rowBuffer(int width, int bitsPerPixel) {
  return std::vector<png_byte>((static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8);
}

// The pictures written: the 16 colours at 4 bits a pixel; the same and TransparentIndex as a
// 17th, see-through entry at 8; red, green and blue at 8 bits each.
enum class PngKind { Palette, TransparentPalette, Rgb };

// fillRow(y, row) puts row y into `row` as libpng takes it; the picture goes to `bytes`, which
// is the caller's, so that no jump leaves it half made in this frame.
template <typename FillRow>
bool encodePng(PngKind kind, int width, int height, int compression,
               std::vector<std::uint8_t>& bytes, FillRow fillRow) {
  const int depth = kind == PngKind::Palette ? 4 : 8;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Made before the jump point, so that nothing needs freeing after a jump.
  std::vector<png_byte> row = rowBuffer(width, kind == PngKind::Rgb ? 3 * depth : depth);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               kind == PngKind::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, compression);
  if (kind != PngKind::Rgb) {
    // Palette pictures pack best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    const bool transparent = kind == PngKind::TransparentPalette;
    png_color colours[TransparentIndex + 1] = {};
    for (int i = 0; i < 16; ++i) colours[i] = {Palette[i].r, Palette[i].g, Palette[i].b};
    png_set_PLTE(png, info, colours, transparent ? TransparentIndex + 1 : 16);
    if (transparent) {
      // Every entry opaque but the last.
      png_byte alpha[TransparentIndex + 1];
      std::fill(std::begin(alpha), std::end(alpha), png_byte{255});
      alpha[TransparentIndex] = 0;
      png_set_tRNS(png, info, alpha, TransparentIndex + 1, nullptr);
    }
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    fillRow(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

template <typename FillRow>
bool writePng(PngKind kind, int width, int height, int compression, const std::string& path,
              std::string& error, FillRow fillRow) {
  std::vector<std::uint8_t> bytes;
  if (!encodePng(kind, width, height, compression, bytes, fillRow)) {
    error = path + ": out of memory";
    return false;
  }
  try {
    OutputFile file(systemFileLayer(), path, Packing::None, PictureSizeCap);
    file.create();
    file.write(bytes.data(), bytes.size());
    file.commit();
  } catch (const FileError& failure) {
    error = path + ": " + std::strerror(failure.errorNumber);
    return false;
  }
  return true;
}

// Each picture's rows as libpng takes them.
auto indexedRows(const std::uint8_t* pixels, int width, std::size_t pitch) {
  return [=](int y, png_byte* row) {
    const std::size_t pairs = static_cast<std::size_t>(width) / 2;
    const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * pitch;
    for (std::size_t i = 0; i < pairs; ++i)
      row[i] = static_cast<png_byte>((line[2 * i] & 15) << 4 | (line[2 * i + 1] & 15));
    if (width % 2 != 0) row[pairs] = static_cast<png_byte>((line[2 * pairs] & 15) << 4);
  };
}

auto transparentRows(const std::uint8_t* pixels, int width, std::size_t pitch) {
  return [=](int y, png_byte* row) {
    const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) row[x] = std::min<png_byte>(line[x], TransparentIndex);
  };
}

auto rgbRows(const std::uint8_t* pixels, int width) {
  const std::size_t pitch = static_cast<std::size_t>(width) * 3;
  return [=](int y, png_byte* row) {
    std::copy_n(pixels + static_cast<std::size_t>(y) * pitch, pitch, row);
  };
}

}  // namespace

bool writeIndexedPng(const std::uint8_t* pixels, int width, int height, std::size_t pitch,
                     int compression, const std::string& path, std::string& error) {
  return writePng(PngKind::Palette, width, height, compression, path, error,
                  indexedRows(pixels, width, pitch));
}

bool transparentPngBytes(const std::uint8_t* pixels, int width, int height, std::size_t pitch,
                         int compression, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  return encodePng(PngKind::TransparentPalette, width, height, compression, bytes,
                   transparentRows(pixels, width, pitch));
}

bool writeRgbPng(const std::uint8_t* pixels, int width, int height, int compression,
                 const std::string& path, std::string& error) {
  return writePng(PngKind::Rgb, width, height, compression, path, error, rgbRows(pixels, width));
}

bool writePagePng(const Screen& screen, int n, const std::string& path, std::string& error) {
  // The screen is long runs of a few colours, which zlib's fastest level packs nearly as well
  // as its default (a title screen: 14 KB against 10 KB) in a fifth of the time.
  return writeIndexedPng(screen.page(n), ScreenWidth, ScreenHeight, ScreenWidth,
                         FastestPngCompression, path, error);
}

}  // namespace mapedit
