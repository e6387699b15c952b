// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/game_block.h"
#include "gamedata/snapshot_store.h"

namespace mapedit {

// A block with its views and the snapshot files it is read from and written to, for programs
// that read and write a block with no editor around it.
class GameModel {
 public:
  // A block of ones, as every run starts from.
  GameModel() { gameBlock.bytes.fill(1); }
  GameModel(const GameModel&) = delete;
  GameModel& operator=(const GameModel&) = delete;

  void loadSnapshot() { snapshots.load(gameBlock); }
  void saveSnapshot() { snapshots.save(gameBlock); }

  // The file operations go through this seam so tests can inject failures.
  void setFileLayer(FileLayer& files) { snapshots.files = &files; }

  GameBlock gameBlock;
  MapGrid mapGrid{gameBlock};
  CharacterTable characterTable{gameBlock};
  SnapshotStore snapshots;
};

}  // namespace mapedit
