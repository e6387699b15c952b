#include "gamedata/game_model.h"

namespace mapedit {

GameModel::GameModel() : fileLayer_(&systemFileLayer()) {}

void GameModel::initState() {
  gameBlock.bytes.fill(1);
  state = EditorState{};
}

void GameModel::decodeCell() {
  state.iconIndex = (state.cellValue & TerrainMask) + 1;
}

}  // namespace mapedit
