// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "display/graphics.h"
#include "display/map_renderer.h"
#include "editor/document.h"
#include "editor/keymap.h"
#include "editor/session.h"

namespace mapedit {

// The title picture with the main menu on it, and the menu's input: the keys, and a click on a
// menu line as its key. What a command then does is the editor's, which owns the screens it opens.
class TitleScreen {
 public:
  TitleScreen(Graphics& graphics, const Document& document, const SpriteSet& sprites,
              Session& session, ScreenInFront& inFront)
      : graphics_(graphics),
        document_(document),
        sprites_(sprites),
        session_(session),
        inFront_(inFront) {}

  // The menu's next command: the title is drawn, and cleared once the choice is read. A file to
  // open or a request to close is answered here, and the menu comes back.
  Task<Command> nextCommand();
  void draw();
  // The next key byte of the main menu; a click on a menu line gives its key.
  Task<std::uint8_t> readMenuKey();
  // The same, and also a file to open or a request to close.
  Task<InputEvent> readMenuInput();
  // A line on the title screen under the menu until the next key, which is then read as usual.
  Task<> showMessage(std::string_view message);

  // The title names the files given (on the command line, by a chooser) instead of D1.SNA and
  // D2.SNA: the window's choice; scripts keep the original's lines.
  bool namesFiles = false;

 private:
  Graphics& graphics_;
  const Document& document_;
  const SpriteSet& sprites_;
  Session& session_;
  ScreenInFront& inFront_;
};

}  // namespace mapedit
