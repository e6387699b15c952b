// SPDX-License-Identifier: GPL-3.0-or-later
// What every build knows of the formats a save can write, with libspectrum or without it.
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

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

constexpr std::array<std::string_view, 3> WritableEndings = {".sna", ".z80", ".szx"};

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
  // The endings libspectrum would name, known without starting it.
  std::string ending = base.substr(dot);
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (std::find(WritableEndings.begin(), WritableEndings.end(), ending) != WritableEndings.end())
    return "";
  if (formatNamedBy(unpacked).writable != WritableFormat::None) return "";
  return "the ending of " + output +
         " names no snapshot format that a save writes (.sna, .z80 or .szx, also packed as .gz "
         "or .bz2)";
}

}  // namespace mapedit
