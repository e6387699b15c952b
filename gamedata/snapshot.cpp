// Placeholder until the snapshot reader and writer land.
#include "gamedata/game_model.h"

namespace mapedit {

class FileLayer {};
FileLayer& systemFileLayer() {
  static FileLayer files;
  return files;
}

void GameModel::loadSnapshot() {
  state.inName = "d1.sna";
  state.dataLoaded = true;
}

void GameModel::saveSnapshot() {
  state.outName = "d2.sna";
}

}  // namespace mapedit
