// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-export [--size small|large] INPUT OUTPUT: the map of a snapshot as a Tiled map (.tmx,
// or .tmj in Tiled's JSON format, with its tileset and the tiles' picture beside it), as cell
// bytes (.csv) or as one JSON document (.json). Exit codes as mapedit-map's: 0, the editor's own
// when the input cannot be read or is refused, 64 for a wrong command line, 1 when a file cannot be
// written.
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "display/map_renderer.h"
#include "gamedata/output_file.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "program_support/command_line.h"
#include "program_support/png_writer.h"
#include "program_support/read_snapshot.h"
#include "tools/export/map_export.h"
#include "tools/map_files/map_files.h"

namespace {

using namespace mapedit;

struct ExportCommandLine {
  CommandLine::Action action = CommandLine::Action::Run;
  std::string problem;
  std::string input;
  std::string output;
  // Used only for the Tiled output; with CSV or JSON the option is accepted but changes nothing.
  MapPictureSize size = MapPictureSize::Small;
};

ExportCommandLine parseExportCommandLine(int argc, const char* const* argv) {
  constexpr OptionSpec Options[] = {{"size", 0, true}};
  const ScannedCommandLine scanned = scanCommandLine(argc, argv, Options);
  ExportCommandLine line = lineFrom<ExportCommandLine>(scanned);
  if (line.action != CommandLine::Action::Run) return line;
  std::vector<std::string> files;
  for (const auto& [option, text] : scanned.arguments) {
    if (option == ScannedCommandLine::Name) {
      files.push_back(text);
    } else if (text == "small" || text == "large") {
      line.size = text == "small" ? MapPictureSize::Small : MapPictureSize::Large;
    } else {
      return refusedLine(line, invalidValue("size", text));
    }
  }
  if (files.size() != 2 || mapFileKindOf(files[1]) == MapFileKind::None)
    return refusedLine(line, "");
  line.input = files[0];
  line.output = files[1];
  return line;
}

const char* const UsageLine =
    "usage: mapedit-export [--size small|large] INPUT OUTPUT.tmx|OUTPUT.tmj|OUTPUT.csv|OUTPUT.json";

std::string helpText() {
  return std::string(UsageLine) +
         "\n\n"
         "Writes the map of a snapshot for other programs, in the format OUTPUT's ending names.\n"
         "\n"
         "  INPUT          a snapshot the editor loads: SNA, Z80, SZX or any other format\n"
         "                 libspectrum reads\n"
         "  OUTPUT.tmx     a map for the Tiled map editor: layers terrain, tunnels and mist,\n"
         "                 the characters as an object layer; its tileset OUTPUT-tiles.tsx\n"
         "                 and the tiles' picture OUTPUT-tiles.png are written beside it\n"
         "  OUTPUT.tmj     the same in Tiled's JSON format, with its tileset OUTPUT-tiles.tsj\n"
         "  OUTPUT.csv     96 lines of 64 cell bytes, in decimal\n"
         "  OUTPUT.json    the cells, the characters and INPUT's name as one JSON document\n"
         "  --size small   tiles of 5 pixels, as the edit screen's map (the default)\n"
         "  --size large   tiles of 10 pixels, as the zoom view's; the size to paint in Tiled\n"
         "  -h, --help     show this text\n"
         "  -V, --version  show the version\n";
}

void writeText(OutputFile& file, std::string_view text) {
  file.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void writeText(const std::string& name, std::string_view text) {
  OutputFile file(systemFileLayer(), name);
  file.create();
  writeText(file, text);
  file.commit();
}

// No map file is ever packed, and none is larger than this.
constexpr std::size_t MapFileSizeCap = std::size_t{16} << 20;

std::string fileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // With no slash the whole path is the name; "maps/a.tsx" gives "a.tsx". The tileset and the map
  // refer to their companions by bare name because these lie in the same directory, so the set can
  // be moved together.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const ExportCommandLine line = parseExportCommandLine(argc, argv);
  const std::string help = helpText();
  if (const auto code = answerWithoutRunning(
          line.action, line.problem, {"mapedit-export", UsageLine, help}, std::cout, std::cerr))
    return *code;

  const MapFileKind kind = mapFileKindOf(line.output);
  std::vector<std::string> outputs = {line.output};
  const TilesetNames tileset = tilesetNamesFor(line.output);
  const bool tiled = kind == MapFileKind::Tmx || kind == MapFileKind::Tmj;
  if (tiled) outputs.insert(outputs.end(), {tileset.tileset, tileset.png});
  for (const std::string& output : outputs)
    if (namesSameFile(output, line.input)) {
      std::cerr << "mapedit-export: "
                << escapedForLine(output + " would be written over the snapshot " + line.input)
                << '\n';
      return UsageExitCode;
    }

  // The editor's own load, and its own sprites for the tiles.
  GameBlock block;
  if (const auto refused = readSnapshotBlock(line.input, block, std::cerr)) return *refused;
  try {
    if (kind == MapFileKind::Csv) {
      writeText(line.output, csvText(block));
    } else if (kind == MapFileKind::Json) {
      writeText(line.output, jsonText(block, line.input));
    } else {
      // The three replace the old ones together, the picture first and the map last, so that
      // no map ever names tiles that are not there.
      MapRenderer renderer;
      renderer.build();
      const Image tiles = tilesetImage(renderer.sprites(), line.size);
      std::vector<std::uint8_t> picture;
      if (!transparentPngBytes(tiles.pixels.data(), tiles.width, tiles.height,
                               static_cast<std::size_t>(tiles.width), DefaultPngCompression,
                               picture)) {
        std::cerr << "mapedit-export: " << escapedForLine(tileset.png + ": out of memory") << '\n';
        return 1;
      }
      const int size = tileSizeOf(line.size);
      OutputFileSet files(systemFileLayer());
      files.add(tileset.png, Packing::None, MapFileSizeCap).write(picture.data(), picture.size());
      const std::string png = fileNameOf(tileset.png), sheet = fileNameOf(tileset.tileset);
      const bool json = kind == MapFileKind::Tmj;
      writeText(files.add(tileset.tileset, Packing::None, MapFileSizeCap),
                json ? tsjText(size, png) : tsxText(size, png));
      writeText(
          files.add(line.output, Packing::None, MapFileSizeCap),
          json ? tmjText(block, size, sheet, line.input) : tmxText(block, size, sheet, line.input));
      files.commit();
    }
  } catch (const FileError& error) {
    // The location names the step and the file: "create map.tmx".
    std::cerr << "mapedit-export: cannot " << escapedForLine(error.location) << ": "
              << std::strerror(error.errorNumber) << '\n';
    return 1;
  }
  return 0;
}
