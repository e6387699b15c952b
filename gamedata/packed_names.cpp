// SPDX-License-Identifier: GPL-3.0-or-later
// What names and first bytes say of packing, for every build, with zlib and libbz2 or without.
#include <algorithm>
#include <array>
#include <cctype>

#include "gamedata/packed_file.h"

namespace mapedit {

namespace {

struct EndingRow {
  const char* ending;
  Packing packing;
};
constexpr std::array<EndingRow, 2> PackingEndings = {{
    {".gz", Packing::Gzip},
    {".bz2", Packing::Bzip2},
}};

bool endsWithFolded(const std::string& name, const std::string& ending) {
  if (name.size() <= ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), name.end() - ending.size(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

const EndingRow* endingOf(const std::string& name) {
  // The ending must follow a name of its own: ".gz" alone is no packed file.
  const auto slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  for (const EndingRow& row : PackingEndings)
    if (endsWithFolded(base, row.ending)) return &row;
  return nullptr;
}

}  // namespace

Packing packingNamedBy(const std::string& name) {
  const EndingRow* row = endingOf(name);
  return row ? row->packing : Packing::None;
}

std::string withoutPackingEnding(const std::string& name) {
  const EndingRow* row = endingOf(name);
  return row ? name.substr(0, name.size() - std::string(row->ending).size()) : name;
}

Packing packingOf(const std::uint8_t* bytes, std::size_t size) {
  if (size >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return Packing::Gzip;
  if (size >= 4 && bytes[0] == 'B' && bytes[1] == 'Z' && bytes[2] == 'h' && bytes[3] >= '1' &&
      bytes[3] <= '9')
    return Packing::Bzip2;
  return Packing::None;
}

const char* packingLabel(Packing packing) {
  switch (packing) {
    case Packing::Gzip:
      return "gzip";
    case Packing::Bzip2:
      return "bzip2";
    case Packing::Zlib:
      return "zlib";
    case Packing::None:
      break;
  }
  return "plain";
}

}  // namespace mapedit
