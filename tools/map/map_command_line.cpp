// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/map/map_command_line.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace mapedit {

namespace {

std::optional<MapPictureSize> sizeNamed(std::string_view name) {
  if (name == "small") return MapPictureSize::Small;
  if (name == "large") return MapPictureSize::Large;
  return std::nullopt;
}

// A whole number 1 .. largest in plain digits.
std::optional<int> numberOf(std::string_view text, int largest) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 1 ||
      number > largest)
    return std::nullopt;
  return number;
}

}  // namespace

MapCommandLine parseMapCommandLine(int argc, const char* const* argv) {
  MapCommandLine line;
  std::vector<std::string> files;
  const auto wrong = [&] {
    line.action = CommandLine::Action::Usage;
    return line;
  };
  bool options = true;
  bool scaled = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (options && takeCommonOption(arg, options, line.action)) {
      if (line.action != CommandLine::Action::Run) return line;
    } else if (options && arg == "--size") {
      const auto size = hasValue ? sizeNamed(argv[++i]) : std::nullopt;
      if (!size) return wrong();
      line.size = *size;
    } else if (options && arg == "--scale") {
      const auto scale = hasValue ? numberOf(argv[++i], MaxMapScale) : std::nullopt;
      if (!scale) return wrong();
      line.scale = *scale;
      scaled = true;
    } else if (options && arg == "--fit") {
      const auto fit = hasValue ? numberOf(argv[++i], MaxMapFit) : std::nullopt;
      if (!fit) return wrong();
      line.fit = *fit;
    } else if (options && arg == "--tunnels") {
      line.tunnels = true;
    } else if (options && arg == "--mist") {
      line.mist = true;
    } else if (options && arg == "--only-game") {
      line.onlyGame = true;
    } else if ((options && arg.starts_with('-')) || arg.empty() || files.size() == 2) {
      return wrong();
    } else {
      files.emplace_back(arg);
    }
  }
  // Both choose the picture's size.
  if (files.size() != 2 || (scaled && line.fit != 0)) return wrong();
  line.input = files[0];
  line.output = files[1];
  return line;
}

std::string mapUsageLine() {
  return "usage: mapedit-map [--size small|large] [--scale 1.." + std::to_string(MaxMapScale) +
         " | --fit N] [--tunnels] [--mist] [--only-game] INPUT OUTPUT.png";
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
         "  --help          show this text\n"
         "  --version       show the version\n";
}

}  // namespace mapedit
