// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/map_files/map_files.h"

#include <algorithm>
#include <cctype>

namespace mapedit {

MapFileKind mapFileKindOf(const std::string& path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: in "maps.tmx/readme" it is at 4 and the
  // slash at 8, so the answer is None.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return MapFileKind::None;
  std::string ending = path.substr(dot + 1);
  // The lambda takes unsigned char because std::tolower is undefined for negative values.
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == "tmx") return MapFileKind::Tmx;
  if (ending == "tmj") return MapFileKind::Tmj;
  if (ending == "csv") return MapFileKind::Csv;
  if (ending == "json") return MapFileKind::Json;
  return MapFileKind::None;
}

}  // namespace mapedit
