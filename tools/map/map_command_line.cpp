// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/map/map_command_line.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace mapedit {

namespace {

// Turns mapedit-map's arguments into a MapCommandLine and supplies its usage and help texts.
// scanCommandLine splits the arguments by the option table; parseMapCommandLine then checks each
// value with sizeNamed or numberOf, collects the file names, and last applies the rules that need
// the whole line. The first bad value ends the parsing with a refused line, so later ones go
// unreported.
std::optional<MapPictureSize> sizeNamed(std::string_view name) {
  if (name == "small") return MapPictureSize::Small;
  if (name == "large") return MapPictureSize::Large;
  return std::nullopt;
}

// A whole number 1 .. largest in plain digits.
std::optional<int> numberOf(std::string_view text, int largest) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars must use up the whole text, so "4x" is refused although it starts with a number; a
  // value too large for int sets the error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 1 ||
      number > largest)
    return std::nullopt;
  return number;
}

}  // namespace

MapCommandLine parseMapCommandLine(int argc, const char* const* argv) {
  // These are indexes into Options, so both lists must keep the same order; a new option goes at
  // the same place in each.
  enum : int { Size, Scale, Fit, Tunnels, Mist, OnlyGame, Changes };
  constexpr OptionSpec Options[] = {
      {"size", 0, true},  {"scale", 0, true},      {"fit", 0, true},    {"tunnels", 0, false},
      {"mist", 0, false}, {"only-game", 0, false}, {"changes", 0, true}};
  const ScannedCommandLine scanned = scanCommandLine(argc, argv, Options);
  MapCommandLine line = lineFrom<MapCommandLine>(scanned);
  // When the scan already settled on something other than a run, the values and file names are not
  // looked at.
  if (line.action != CommandLine::Action::Run) return line;
  std::vector<std::string> files;
  bool scaled = false;
  for (const auto& [option, text] : scanned.arguments) {
    const auto invalid = [&] {
      return refusedLine(line, invalidValue(Options[option].name, text));
    };
    switch (option) {
      case Size: {
        const auto size = sizeNamed(text);
        if (!size) return invalid();
        line.size = *size;
        break;
      }
      case Scale: {
        const auto scale = numberOf(text, MaxMapScale);
        if (!scale) return invalid();
        line.scale = *scale;
        // line.scale is 1 by default, so it cannot show whether --scale was given; "--scale 1
        // --fit 64" must be refused too.
        scaled = true;
        break;
      }
      case Fit: {
        const auto fit = numberOf(text, MaxMapFit);
        if (!fit) return invalid();
        // numberOf gives at least 1, so a fit of 0 still means that --fit was not given.
        line.fit = *fit;
        break;
      }
      case Tunnels:
        line.tunnels = true;
        break;
      case Mist:
        line.mist = true;
        break;
      case OnlyGame:
        line.onlyGame = true;
        break;
      case Changes:
        if (text.empty()) return invalid();
        line.changesFrom = text;
        break;
      default:
        // File names carry an option index that is none of the enumerators, so they land here, in
        // the order given.
        files.push_back(text);
    }
  }
  // Both choose the picture's size.
  if (scaled && line.fit != 0)
    return refusedLine(line, "only one of --scale and --fit may be given");
  // This waits until all arguments are seen, because the names may stand between options. The
  // first is the input, the second the output.
  if (files.size() != 2) return refusedLine(line, "");
  line.input = files[0];
  line.output = files[1];
  return line;
}

std::string mapUsageLine() {
  // The limit comes from the constant that numberOf is given, so the text and the check cannot
  // drift apart.
  return "usage: mapedit-map [--size small|large] [--scale 1.." + std::to_string(MaxMapScale) +
         " | --fit N] [--tunnels] [--mist] [--only-game] [--changes OLD] INPUT OUTPUT.png";
}

std::string mapHelpText() {
  return mapUsageLine() +
         "\n\n"
         "Writes the whole map of a snapshot as the editor draws it, as a PNG.\n"
         "\n"
         "  INPUT           a snapshot the editor loads: SNA, Z80, SZX or any other format\n"
         "                  libspectrum reads\n"
         "  OUTPUT.png      the picture, a 16-colour palette PNG (but see --fit)\n"
         "  --size small    the edit screen's map, 5-pixel cells: 320 x 480 (the default)\n"
         "  --size large    the zoom view's cells, 10 pixels: 640 x 960\n"
         "  --scale N       each pixel as N x N pixels, N from 1 (the default) to " +
         std::to_string(MaxMapScale) +
         "\n"
         "  --fit N         the picture scaled to fit N x N pixels, N from 1 to " +
         std::to_string(MaxMapFit) +
         ":\n"
         "                  blown up by the largest whole factor that fits (up to " +
         std::to_string(MaxMapScale) +
         ") or,\n"
         "                  when larger, shrunk, each pixel the mean of those it covers\n"
         "                  (then a 24-bit colour PNG); for file managers' previews\n"
         "  --tunnels       tunnels shown, as \"T\" shows them\n"
         "  --mist          mist shown, as \"N\" shows it\n"
         "  --only-game     refuse a snapshot whose block does not look like the game's\n"
         "                  (its characters' places off the map, or the fixed characters'\n"
         "                  not strongholds), where the editor would load it all the same\n"
         "  --changes OLD   every cell whose byte differs from the same cell of the snapshot\n"
         "                  OLD outlined in light magenta; the other cells drawn as they are\n"
         "  -h, --help      show this text\n"
         "  -V, --version   show the version\n";
}

}  // namespace mapedit
