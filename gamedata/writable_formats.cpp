// SPDX-License-Identifier: GPL-3.0-or-later
// What every build knows of the formats a save can write, with libspectrum or without it.
#include <array>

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

}  // namespace mapedit
