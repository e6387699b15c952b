// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/graphics.h"

namespace mapedit {

// zlib's levels as the writers use them.
inline constexpr int FastestPngCompression = 1;
inline constexpr int DefaultPngCompression = -1;

// Writes width x height palette indices (row y at pixels + y * pitch) as a 4-bit palette PNG
// of the 16 colours, whose pixel values are the indices. The file is written as a saved
// snapshot is, so that an old one is only ever replaced whole. Returns false (with a reason in
// `error`) when the file cannot be written.
bool writeIndexedPng(const std::uint8_t* pixels, int width, int height, std::size_t pitch,
                     int compression, const std::string& path, std::string& error);

// A pixel that transparentPngBytes leaves see-through.
inline constexpr std::uint8_t TransparentIndex = 16;
// The same picture with one more palette entry, TransparentIndex, that is fully transparent (an
// 8-bit palette PNG of 17 entries), as the bytes of its file, for one written together with
// others; false only when memory runs out.
bool transparentPngBytes(const std::uint8_t* pixels, int width, int height, std::size_t pitch,
                         int compression, std::vector<std::uint8_t>& bytes);

// Writes width x height pixels of three bytes each, red, green and blue (row y at
// pixels + y * width * 3), as an 8-bit RGB PNG. Returns false as writeIndexedPng does.
bool writeRgbPng(const std::uint8_t* pixels, int width, int height, int compression,
                 const std::string& path, std::string& error);

// Writes page `n` so, at zlib's fastest level.
bool writePagePng(const Screen& screen, int n, const std::string& path, std::string& error);

}  // namespace mapedit
