// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "gamedata/block_diff.h"

namespace mapedit {

// The report of mapedit-diff: a line for each change, then the warnings, then a summary line.
std::string diffText(const SnapshotDiff& diff, const std::string& oldName,
                     const std::string& newName);
// The same as one JSON document.
std::string diffJson(const SnapshotDiff& diff, const std::string& oldName,
                     const std::string& newName);

// `text` as a JSON string, quotes included. Bytes that are no UTF-8 become U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace mapedit
