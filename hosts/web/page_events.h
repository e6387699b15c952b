// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "editor/tool_modes.h"
#include "input/key_source.h"

namespace mapedit {

// What the page sends the program, packed into one number so that it crosses from JavaScript
// as it is: the kind in bits 0..2 (key, press, move, release, wheel up, wheel down), a key byte
// in 3..10 (for the pointer: the button, none, left, middle or right, in 3..4 and Shift, Ctrl
// and Alt in 5..7), a screen pixel in 11..20 and 21..29.
// The page's own kinds: a tool was chosen on its panel (the tool's number in the key byte), and
// a snapshot was chosen, whose name the page then gives.
inline constexpr int ToolChosenKind = 6;
inline constexpr int FileChosenKind = 7;

struct PageEvent {
  bool fileChosen = false;
  std::optional<ToolMode> tool;
  InputEvent input;
};

std::optional<PageEvent> unpackPageEvent(int packed);

}  // namespace mapedit
