// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "display/map_picture.h"
#include "program_support/command_line.h"

namespace mapedit {

// The largest --scale of mapedit-map: a large map at 8 is 5120 x 7680 pixels, 39 MB in
// memory at a byte a pixel, and bigger than any screen shows whole.
inline constexpr int MaxMapScale = 8;
// The largest --fit N. The pictures stay within their largest scale whatever N, so the bound
// only keeps N a sensible number: a square well beyond the largest of them, 5120 x 7680.
inline constexpr int MaxMapFit = 16384;

// What mapedit-map was asked to draw.
struct MapCommandLine {
  CommandLine::Action action = CommandLine::Action::Run;
  std::string problem;  // as CommandLine's
  std::string input;
  std::string output;
  MapPictureSize size = MapPictureSize::Small;
  int scale = 1;
  // --fit N: the picture scaled to fit N x N pixels; 0 when not asked.
  int fit = 0;
  bool tunnels = false;
  bool mist = false;
  // --only-game: a snapshot whose block does not look like the game's is refused, as a file
  // manager's preview of some other program's snapshot would be nonsense.
  bool onlyGame = false;
  // --changes OLD: the snapshot whose cells INPUT's are compared with, each that differs
  // outlined.
  std::optional<std::string> changesFrom;
};

// Options may come before, between or after the two names, as scanCommandLine reads them.
MapCommandLine parseMapCommandLine(int argc, const char* const* argv);

std::string mapUsageLine();
std::string mapHelpText();

}  // namespace mapedit
