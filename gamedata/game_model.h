// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/editor_state.h"
#include "gamedata/game_block.h"
#include "gamedata/snapshot_store.h"

namespace mapedit {

// The game data half of the editor: the one block, its views and the state record.
class GameModel {
 public:
  GameModel() = default;
  GameModel(const GameModel&) = delete;
  GameModel& operator=(const GameModel&) = delete;

  void initState();
  void decodeCell();
  void loadSnapshot();
  void saveSnapshot();

  // The file operations go through this seam so tests can inject failures.
  void setFileLayer(FileLayer& files) { snapshots.files = &files; }

  GameBlock gameBlock;
  MapGrid mapGrid{gameBlock};
  CharacterTable characterTable{gameBlock};
  EditorState state;
  SnapshotStore snapshots;
};

}  // namespace mapedit
