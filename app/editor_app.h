// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>

#include "editor/edit_screen.h"

namespace mapedit {

// The whole editor: start-up, the title screen with its main menu, and shutdown.
class Editor : public EditScreen {
 public:
  using EditScreen::EditScreen;

  // Runs the program from start-up to its end and returns its exit code; a file error's
  // report, a refused snapshot's reason and the save's warnings go to `errors`.
  int run(std::ostream& errors);

  void startUp();
  void mainMenu();
  void drawTitleScreen();
  // The next key byte of the main menu; a click on a menu line gives its key.
  std::uint8_t readMenuKey();
  // A line on the title screen under the menu until the next key, which is then read as usual.
  void showMenuMessage(std::string_view message);
};

// In a handler: how run() ends on the exception being handled, a file error's report or a
// refused snapshot's reason on `errors`, and the exit code; any other exception goes on.
int reportProgramEnd(std::ostream& errors);

}  // namespace mapedit
