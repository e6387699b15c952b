// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "display/views.h"
#include "gamedata/game_block.h"
#include "hosts/web/page_tools.h"

namespace mapedit {

class Editor;

// Counts the map cells whose bytes differ between two blocks.
int changedCells(const GameBlock& a, const GameBlock& b);

// What the page learns each time the program waits for it: which screen reads (for the touch
// bar and the help); which file the session has taken, once it has taken it (a file read is no
// load: the session reads a file before it asks whether the edits may go); after each change of
// the loaded block, the block itself with the number of cells it changed from the snapshot's own
// and whether that much is saved (so that the page keeps the work and asks before it is lost);
// and that the files it handed over have been answered. It also puts back remembered work: when
// the snapshot that the page means to go on with has been taken, the page hands over the block
// it kept, which becomes the loaded data, with a history of its own. And it learns which chosen
// files the session may still read: the one it edits and every one an undo or redo of a load
// can return to, which the page holds while the others go.
class PageWatch {
 public:
  explicit PageWatch(Editor& editor);

  // The program is about to wait for the page.
  void waiting();
  // The session took another file, or went back or forward to one by undo or redo (its names
  // changed), or a save of the block committed: all are learnt at the next wait.
  void taken(const std::string& path) {
    taken_ = true;
    takenSince_.push_back(path);
  }
  void saved() { saved_ = true; }
  // The page's panel chose the tool that a plain press on the map uses.
  void chooseTool(ToolMode mode);

 private:
  void loaded(const std::string& path);
  void tellScreen();
  void tellWork();
  void tellHeld();

  Editor& editor_;
  std::optional<ScreenInFront> told_;
  bool iconsTold_ = false;
  bool taken_ = false;
  bool saved_ = false;
  // The document told of a change since the last wait.
  bool changed_ = false;
  // Of the snapshot last loaded: its name, its own block, the block as last saved and as the
  // page was last told.
  std::string loadedName_;
  GameBlock fileBlock_;
  GameBlock savedBlock_;
  GameBlock toldBlock_;
  // The same for the other files that the history can return to, by name.
  struct FileBlocks {
    GameBlock own;
    GameBlock saved;
  };
  std::map<std::string, FileBlocks> earlierFiles_;
  // The files the page was last told to hold, those the page must keep first coming first; and
  // those taken since the last wait, which an undo in the same batch may already have left.
  std::vector<std::string> held_;
  std::vector<std::string> takenSince_;
  PageTools tools_;
};

}  // namespace mapedit
