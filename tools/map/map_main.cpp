// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-map INPUT OUTPUT.png: the whole map of a snapshot as the editor draws it, small or
// large, scaled, written as a palette PNG. Exit codes: 0, the editor's own when the input
// cannot be read or is refused, 64 for a wrong command line, 1 when the PNG cannot be written.
#include <iostream>
#include <memory>
#include <string>

#include "app/editor_app.h"
#include "common/png_writer.h"
#include "common/script_keys.h"
#include "display/map_picture.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "tools/map/map_command_line.h"

int main(int argc, char** argv) {
  using namespace mapedit;
  const MapCommandLine line = parseMapCommandLine(argc, argv);
  if (const auto code = answerWithoutRunning(line.action, "mapedit-map", mapUsageLine(),
                                             mapHelpText(), std::cout, std::cerr))
    return *code;

  if (namesSameFile(line.output, line.input)) {
    std::cerr << "mapedit-map: "
              << escapedForLine("the picture " + line.output +
                                " would be written over the snapshot " + line.input)
              << '\n';
    return UsageExitCode;
  }

  // The editor itself draws the picture, so that it is the editor's to the pixel.
  ScriptKeys noKeys;
  auto editor = std::make_unique<Editor>(noKeys);
  editor->startUp();
  editor->snapshots.names.input = line.input;
  editor->snapshots.notices = &std::cerr;
  try {
    editor->loadSnapshot();
  } catch (...) {
    return reportProgramEnd(std::cerr);
  }
  editor->state.showTunnels = line.tunnels;
  editor->state.showMist = line.mist;
  const Image picture = scaledImage(drawMapPicture(*editor, line.size), line.scale);

  // A picture made once and kept: zlib's default level packs it into half what its fastest
  // does, for a tenth of a second more at the largest scale.
  std::string error;
  if (!writeIndexedPng(picture.pixels.data(), picture.width, picture.height,
                       static_cast<std::size_t>(picture.width), DefaultPngCompression, line.output,
                       error)) {
    std::cerr << "mapedit-map: " << escapedForLine(error) << '\n';
    return 1;
  }
  return 0;
}
