// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gamedata/snapshot_store.h"

namespace mapedit {

// The title screen's lines that name the files, for names other than the default d1.sna and
// d2.sna (from the command line or a chooser); none for the default names, whose lines stay.
struct NamedTitleLines {
  std::string loaded;     // the status when loaded
  std::string notLoaded;  // and when not
  std::string loadLine;   // the menu's "L" line
  std::string saveLine;   // and its "S" line
  std::string note;       // the note that d1.sna is obligatory
};
std::optional<NamedTitleLines> namedTitleLines(const SnapshotNames& names);

}  // namespace mapedit
