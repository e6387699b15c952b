// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-map INPUT OUTPUT.png: the whole map of a snapshot as the editor draws it, small or
// large, scaled or fitted to a square, written as a PNG; with --changes OLD, every cell that
// differs from OLD's outlined. Exit codes: 0, the editor's own when the
// input cannot be read or is refused (and 200 when --only-game finds it is not the game's), 64
// for a wrong command line, 1 when the PNG cannot be written.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "display/map_picture.h"
#include "display/map_renderer.h"
#include "gamedata/game_check.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "program_support/png_writer.h"
#include "program_support/read_snapshot.h"
#include "tools/map/map_changes.h"
#include "tools/map/map_command_line.h"

int main(int argc, char** argv) {
  using namespace mapedit;
  const MapCommandLine line = parseMapCommandLine(argc, argv);
  const std::string usage = mapUsageLine();
  const std::string help = mapHelpText();
  if (const auto code = answerWithoutRunning(line.action, line.problem,
                                             {"mapedit-map", usage, help}, std::cout, std::cerr))
    return *code;

  std::vector<std::string> inputs = {line.input};
  if (line.changesFrom) inputs.insert(inputs.begin(), *line.changesFrom);
  for (const std::string& input : inputs)
    if (namesSameFile(line.output, input)) {
      std::cerr << "mapedit-map: "
                << escapedForLine("the picture " + line.output +
                                  " would be written over the snapshot " + input)
                << '\n';
      return UsageExitCode;
    }

  // OLD first, in the order the command line names them; the last read is the one drawn.
  std::vector<GameBlock> blocks(inputs.size());
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    if (const auto refused = readSnapshotBlock(inputs[k], blocks[k], std::cerr)) return *refused;
    if (!line.onlyGame) continue;
    if (const auto why = notTheGamesBlock(blocks[k])) {
      std::cerr << "mapedit-map: "
                << escapedForLine(inputs[k] + " is not a snapshot of the game: " + *why) << '\n';
      return NotASnapshotExitCode;
    }
  }
  const GameBlock& block = blocks.back();
  // The editor's own renderer draws the picture, so that it is the editor's to the pixel.
  MapRenderer renderer;
  renderer.build();
  Image drawn = drawMapPicture(renderer, block, {line.tunnels, line.mist}, line.size);
  if (line.changesFrom) outlineChangedCells(drawn, line.size, blocks.front(), block);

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
