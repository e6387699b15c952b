// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/graphics.h"
#include "input/key_source.h"

namespace mapedit {

// A script of key bytes and pointer events, one to a line, for mapedit-headless --events:
//
//   text LE          the characters after "text " as key bytes, one each
//   key 0 72 esc g   key bytes by number (decimal or 0x..), as a letter, or by name: esc,
//                    enter, tab, backspace, up, down, left, right (two bytes each),
//                    ctrl+a .. ctrl+z
//   press left 22 472       a button (left, middle or right) pressed over screen pixel x 22,
//                           y 472
//   move 30 472             the pointer moved to x 30, y 472 (with the buttons held that were
//                           pressed and not released)
//   release left 30 472     the button let go
//   click right 22 472      a press and a release at one place
//   wheel up 100 100        one step of the wheel, up (away from the user) or down
//   open game.z80           a file to open, as one dropped on the window: the rest of the line
//   close                   a request to close, as the window's close button gives
//
// Every pointer line may end in modifier keys held, in any order: shift, ctrl, alt, as in
// "press left 97 147 shift ctrl".
// Blank lines and lines that start with "#" are passed over. False, with the line number and
// the reason in `error`, for a line that says anything else.
// Positions lie on the screen, or with `width` beyond it on the tool panel beside it too.
bool parseInputScript(std::string_view text, std::vector<InputEvent>& events, std::string& error,
                      int width = ScreenWidth);

}  // namespace mapedit
