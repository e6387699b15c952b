// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/file_layer.h"
#include "gamedata/game_block.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

// A snapshot file's memory: the block as the editor loads it, and every RAM page.
struct SnapshotMemory {
  GameBlock block;
  // As libspectrum reads the file; a page the machine does not have is empty.
  std::array<std::vector<std::uint8_t>, RamPageCount> pages;
  int blockPage = 2;
  // Why there are no pages: an SNA file that the editor takes as it is and libspectrum refuses.
  std::string pagesUnread;
};

// Refuses a file as the editor's "L" does (FileError, SnapshotRefused).
SnapshotMemory readSnapshotMemory(const std::string& name, FileLayer& files = systemFileLayer());

}  // namespace mapedit
