// SPDX-License-Identifier: GPL-3.0-or-later
// web-icon SIZE OUTPUT.png: the page's icon (the favicon, and the installed app's), made at
// build time by Node from the editor's own Fortress sprite, as the desktop icon is. The web
// build has zlib but no libpng, and an RGBA PNG needs no more than zlib.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_support/program_icon.h"

namespace {

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(word >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& body) {
  putWord(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  putWord(out, static_cast<std::uint32_t>(
                   crc32(0, &out[typeAt], static_cast<uInt>(out.size() - typeAt))));
}

std::vector<std::uint8_t> png(const std::vector<std::uint8_t>& rgba, int size) {
  // Every row starts with filter 0, none.
  std::vector<std::uint8_t> rows;
  const std::size_t stride = static_cast<std::size_t>(size) * 4;
  for (int y = 0; y < size; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), rgba.begin() + y * stride, rgba.begin() + (y + 1) * stride);
  }
  uLongf packedSize = compressBound(rows.size());
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), rows.size(), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putWord(header, static_cast<std::uint32_t>(size));
  putWord(header, static_cast<std::uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < mapedit::SmallestProgramIcon || size > mapedit::LargestProgramIcon) {
    std::fprintf(stderr, "usage: web-icon SIZE OUTPUT.png  (SIZE %d..%d)\n",
                 mapedit::SmallestProgramIcon, mapedit::LargestProgramIcon);
    return 64;
  }
  const std::vector<std::uint8_t> bytes = png(mapedit::programIconPixels(size), size);
  std::FILE* file = std::fopen(argv[2], "wb");
  if (bytes.empty() || !file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "web-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
