// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct SDL_Window;

namespace mapedit {

// Writes the window's WM_NAME and WM_ICON_NAME again as the old X convention has them: Latin-1
// when the title fits it, else compound text. SDL 2.26 gives them the type of the locale's
// character set ("UTF-8"), which window managers and tools that read WM_NAME do not know, and
// in the "C" locale Latin-1 of the UTF-8 bytes. _NET_WM_NAME, which SDL writes right, is left
// alone. Does nothing for a window not on X.
void writeOldStyleTitle(SDL_Window* window, const std::string& title);

}  // namespace mapedit
