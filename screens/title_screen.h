// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "display/graphics.h"
#include "display/map_renderer.h"
#include "editor/document.h"

namespace mapedit {

// The title picture with the main menu on it, and the menu's input: the keys, and a click on a
// menu line as its key. What a key then does is the editor's.
class TitleScreen {
 public:
  TitleScreen(Graphics& graphics, const Document& document, const SpriteSet& sprites)
      : graphics_(graphics), document_(document), sprites_(sprites) {}

  void draw();
  // The next key byte of the main menu; a click on a menu line gives its key.
  std::uint8_t readMenuKey();
  // The same, and also a file to open or a request to close.
  InputEvent readMenuInput();
  // A line on the title screen under the menu until the next key, which is then read as usual.
  void showMessage(std::string_view message);

 private:
  Graphics& graphics_;
  const Document& document_;
  const SpriteSet& sprites_;
};

}  // namespace mapedit
