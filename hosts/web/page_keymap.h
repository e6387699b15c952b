// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "editor/keymap.h"

namespace mapedit {

// The control bytes, a bit each, that the page hands to the editor when Ctrl is held with a
// letter; every other Ctrl key stays the browser's. The keys that ask for the desktop are left
// out: the page chooses files itself, and has no emulator.
constexpr std::uint32_t pageControlBytes() {
  std::uint32_t bits = 0;
  for (const ScreenKeys& table : KeyTables)
    for (const KeyRow& row : table.keys)
      if (row.typed == Typed::CtrlLetter && !row.desktopOnly) bits |= std::uint32_t{1} << row.byte;
  return bits;
}

// Hands the keys and gestures of every screen to the page, which makes its touch bar and its
// help of them.
void offerKeymap();

}  // namespace mapedit
