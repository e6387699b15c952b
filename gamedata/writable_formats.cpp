// SPDX-License-Identifier: GPL-3.0-or-later
// What every build knows of the formats a save can write, with libspectrum or without it.
#include <array>

#include "gamedata/packed_file.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

namespace {

struct FormatLabel {
  WritableFormat format;
  const char* label;
};
constexpr std::array<FormatLabel, 3> FormatLabels = {{
    {WritableFormat::Sna, "SNA"},
    {WritableFormat::Z80, "Z80"},
    {WritableFormat::Szx, "SZX"},
}};

}  // namespace

const char* formatLabel(WritableFormat format) {
  for (const FormatLabel& row : FormatLabels)
    if (row.format == format) return row.label;
  return "?";
}

WritableFormat outputFormat(WritableFormat input, const NamedFormat& output) {
  if (output.writable != WritableFormat::None) return output.writable;
  return input != WritableFormat::None ? input : WritableFormat::Szx;
}

std::string outputNameProblem(const std::string& output) {
  const std::string unpacked = withoutPackingEnding(output);
  const auto slash = unpacked.rfind('/');
  const std::string base = slash == std::string::npos ? unpacked : unpacked.substr(slash + 1);
  // A dot that begins the name starts no ending; a name without one keeps the input's format.
  const auto dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  if (formatNamedBy(unpacked).writable != WritableFormat::None) return "";
  return "the ending of " + output +
         " names no snapshot format that a save writes (.sna, .z80 or .szx, also packed as .gz "
         "or .bz2)";
}

}  // namespace mapedit
