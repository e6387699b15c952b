// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/game_model.h"

namespace mapedit {

// Resets the game data and moves the block to and from the snapshot store, noting the file names
// in the state.
void GameModel::initState() {
  gameBlock.bytes.fill(1);
  state = EditorState{};
}

void GameModel::decodeCell() {
  // Terrain code 8 gives icon 9, whatever the mark bits.
  state.iconIndex = (state.cellValue & TerrainMask) + 1;
}

void GameModel::loadSnapshot() {
  state.inName = snapshots.names.input;
  snapshots.load(gameBlock);
  state.dataLoaded = true;
}

void GameModel::saveSnapshot() {
  state.outName = snapshots.names.output;
  snapshots.save(gameBlock);
}

}  // namespace mapedit
