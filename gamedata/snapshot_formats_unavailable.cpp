// SPDX-License-Identifier: GPL-3.0-or-later
// Where there is no libspectrum (the browser): the editor's own SNA path is all there is, and
// every other format is refused with a line that says where it can be read.
#include <algorithm>
#include <cctype>

#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

namespace {

struct FormatRow {
  const char* ending;
  const char* label;
  WritableFormat writable;
};
// The snapshot endings libspectrum knows, so that a refusal can name the format.
constexpr FormatRow SnapshotFormats[] = {
    {".sna", "SNA", WritableFormat::Sna},    {".z80", "Z80", WritableFormat::Z80},
    {".szx", "SZX", WritableFormat::Szx},    {".sp", "SP", WritableFormat::None},
    {".snp", "SNP", WritableFormat::None},   {".zxs", "ZXS", WritableFormat::None},
    {".mgtsnp", "+D", WritableFormat::None},
};

std::string lowerEnding(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ending = path.substr(dot);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending;
}

const FormatRow* formatRow(const std::string& path) {
  const std::string ending = lowerEnding(path);
  for (const FormatRow& row : SnapshotFormats)
    if (ending == row.ending) return &row;
  return nullptr;
}

}  // namespace

struct LibrarySnapshot::Snap {};

NamedFormat formatNamedBy(const std::string& path) {
  NamedFormat named;
  if (const FormatRow* row = formatRow(path)) {
    named.snapshot = true;
    named.writable = row->writable;
    named.label = row->label;
  }
  return named;
}

std::string editedName(const std::string& input) {
  const auto slash = input.rfind('/');
  const std::size_t baseAt = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = input.rfind('.');
  // A dot that begins the name starts no ending.
  const std::size_t stemEnd = dot == std::string::npos || dot <= baseAt ? input.size() : dot;
  return input.substr(0, stemEnd) + "-edited" + input.substr(stemEnd);
}

LibrarySnapshot::LibrarySnapshot(const std::vector<std::uint8_t>&, const std::string& name,
                                 const std::string&) {
  const FormatRow* row = formatRow(name);
  const std::string format = row ? std::string("the ") + row->label + " format" : "a file like it";
  throw SnapshotRefused{NotASnapshotExitCode,
                        "Cannot load " + name + ": " + format +
                            " needs libspectrum, which only the desktop version has."};
}

LibrarySnapshot::~LibrarySnapshot() = default;

const std::uint8_t* LibrarySnapshot::ramPage(int) const {
  return nullptr;
}

void LibrarySnapshot::setGameBlock(const GameBlock&) {}

LibrarySnapshot::Written LibrarySnapshot::write(WritableFormat format,
                                                const std::string& name) const {
  throw SnapshotRefused{CannotWriteExitCode, "Cannot save " + name + " as " + formatLabel(format) +
                                                 ": that needs libspectrum, which only the "
                                                 "desktop version has."};
}

}  // namespace mapedit
