// SPDX-License-Identifier: GPL-3.0-or-later
// Where zlib and libbz2 are not built in (the browser): packed files are refused.
#include "gamedata/packed_file.h"

namespace mapedit {

Unpacked unpack(Packing, const ByteSource&, std::size_t) {
  return {Unpacked::Status::Unavailable, {}};
}

Unpacked unpack(Packing, const std::vector<std::uint8_t>&, std::size_t) {
  return {Unpacked::Status::Unavailable, {}};
}

bool pack(Packing packing, const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
  if (packing != Packing::None) return false;
  out = bytes;
  return true;
}

}  // namespace mapedit
