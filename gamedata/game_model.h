#pragma once

#include "gamedata/editor_state.h"
#include "gamedata/game_block.h"

namespace mapedit {

class FileLayer;
FileLayer& systemFileLayer();

// The game data half of the editor: the one block, its views and the state record.
class GameModel {
 public:
  GameModel();
  GameModel(const GameModel&) = delete;
  GameModel& operator=(const GameModel&) = delete;

  void initState();
  void decodeCell();
  void loadSnapshot();
  void saveSnapshot();

  // The file operations go through this seam so tests can inject failures.
  void setFileLayer(FileLayer& files) { fileLayer_ = &files; }

  GameBlock gameBlock;
  MapGrid mapGrid{gameBlock};
  CharacterTable characterTable{gameBlock};
  EditorState state;

 protected:
  FileLayer* fileLayer_;
};

}  // namespace mapedit
