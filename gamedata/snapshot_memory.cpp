// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/snapshot_memory.h"

#include "gamedata/program_end.h"
#include "gamedata/snapshot_store.h"

namespace mapedit {

SnapshotMemory readSnapshotMemory(const std::string& name, FileLayer& files) {
  SnapshotMemory memory;
  SnapshotStore store;
  // The default output name keeps an SNA input on the editor's own path; nothing is written.
  store.names.input = name;
  store.files = &files;
  store.load(memory.block);
  try {
    const auto snapshot = store.readLibrarySnapshot();
    memory.blockPage = snapshot->gameBlockPage();
    for (int page = 0; page < RamPageCount; ++page)
      if (const std::uint8_t* bytes = snapshot->ramPage(page))
        memory.pages[static_cast<std::size_t>(page)].assign(bytes, bytes + RamPageSize);
  } catch (const SnapshotRefused& refused) {
    // Only the SNA path gets here: every other input was refused by the load already.
    memory.pagesUnread = refused.message;
  }
  return memory;
}

}  // namespace mapedit
