// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-map INPUT OUTPUT.png: the whole map of a snapshot as the editor draws it, small or
// large, scaled or fitted to a square, written as a PNG. Exit codes: 0, the editor's own when the
// input cannot be read or is refused (and 200 when --only-game finds it is not the game's), 64
// for a wrong command line, 1 when the PNG cannot be written.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "app/editor_app.h"
#include "common/png_writer.h"
#include "common/tool_editor.h"
#include "display/map_picture.h"
#include "gamedata/game_check.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "tools/map/map_command_line.h"

int main(int argc, char** argv) {
  using namespace mapedit;
  const MapCommandLine line = parseMapCommandLine(argc, argv);
  const std::string usage = mapUsageLine();
  const std::string help = mapHelpText();
  if (const auto code = answerWithoutRunning(line.action, line.problem,
                                             {"mapedit-map", usage, help}, std::cout, std::cerr))
    return *code;

  if (namesSameFile(line.output, line.input)) {
    std::cerr << "mapedit-map: "
              << escapedForLine("the picture " + line.output +
                                " would be written over the snapshot " + line.input)
              << '\n';
    return UsageExitCode;
  }

  // The editor itself draws the picture, so that it is the editor's to the pixel.
  ToolEditor tool;
  if (const auto refused = loadForTool(tool, line.input, std::cerr)) return *refused;
  Editor& editor = *tool.editor;
  if (line.onlyGame) {
    if (const auto why = notTheGamesBlock(editor.document.block)) {
      std::cerr << "mapedit-map: "
                << escapedForLine(line.input + " is not a snapshot of the game: " + *why) << '\n';
      return NotASnapshotExitCode;
    }
  }
  editor.state.showTunnels = line.tunnels;
  editor.state.showMist = line.mist;
  const Image drawn = drawMapPicture(editor, line.size);

  // A picture made once and kept: zlib's default level packs it into half what its fastest
  // does, for a tenth of a second more at the largest scale. A thumbnail (--fit) is made each
  // time a file manager shows the file, and there its fastest level is a quarter quicker.
  const int compression = line.fit > 0 ? FastestPngCompression : DefaultPngCompression;
  std::string error;
  bool written = false;
  const int longer = std::max(drawn.width, drawn.height);
  if (line.fit > 0 && longer > line.fit) {
    // Shrunk, the colours of a pixel's part of the map mix, which no palette holds.
    const RgbImage picture = shrunkToFit(drawn, line.fit);
    written = writeRgbPng(picture.pixels.data(), picture.width, picture.height, compression,
                          line.output, error);
  } else {
    const int factor = line.fit > 0 ? std::min(MaxMapScale, line.fit / longer) : line.scale;
    const Image picture = scaledImage(drawn, factor);
    written =
        writeIndexedPng(picture.pixels.data(), picture.width, picture.height,
                        static_cast<std::size_t>(picture.width), compression, line.output, error);
  }
  if (!written) {
    std::cerr << "mapedit-map: " << escapedForLine(error) << '\n';
    return 1;
  }
  return 0;
}
