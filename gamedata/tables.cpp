// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/tables.h"

namespace mapedit {

// Placeholder names of our own; the game keeps its names elsewhere.
const std::array<std::string_view, CharacterCount> CharacterNames = {
    "Lormirar", "Varlin",    "Dorlo",    "Marber",    "Gorskon",  "Corwenar", "Olwenon",
    "Dalloar",  "Corber",    "Istber",   "Torberar",  "Cornor",   "Selmiris", "Olmir",
    "Torlina",  "Ethberon",  "Mardor",   "Torricon",  "Quorloar", "Belgaren", "Tormarel",
    "Kelnora",  "Yornor",    "Torlinen", "Falgaren",  "Kelit",    "Ethskar",  "Galgara",
    "Gorwynar", "Corwenel",  "Lordunen", "Tormar",    "Dorwenis", "Quorwen",  "Zanlinen",
    "Kelrosel", "Barmarel",  "Galit",    "Quorricon", "Bellina",  "Zannorar", "Norwyn",
    "Galmarar", "Selbeka",   "Dortinis", "Yortinel",  "Wenroson", "Fenwena",  "Fennoron",
    "Barwyna",  "Jorlin",    "Fentinel", "Ulberel",   "Fensk",    "Perloar",  "Norrosar",
    "Ethwynar", "Corvel",    "Halmara",  "Ethgar",    "Ethana",   "Seldorel", "Ulan",
    "Emvelar",  "Fenbekel",  "Uldunen",  "Ethdoren",  "Perwynen", "Kelwena",  "Ethgaris",
    "Quorthas", "Halskel",   "Fenlo",    "Belskis",   "Varwenis", "Ralduna",  "Marnorel",
    "Varnoron", "Calnorar",  "Zannoron", "Ralwynel",  "Zanan",    "Calbeken", "Jorvelel",
    "Perdunel", "Dalnor",    "Istwynon", "Lorvelen",  "Ulit",     "Quordun",  "Dordorar",
    "Calvelen", "Falthasar", "Calgar",   "Calrosen",  "Norwena",  "Galmir",   "Fenberen",
    "Calmiren", "Wenduna",   "Selloa",   "Barwen",    "Ralmirar", "Emvelon",  "Barbekon",
    "Kelskon",  "Belberel",  "Jorloar",  "Dormir",    "Gordunen", "Wenberar", "Dorska",
    "Selmir",   "Emmara",    "Ulana",    "Galmiren",  "Uldor",    "Lorsken",  "Caldor",
    "Istvelis", "Cordoren",  "Selan",    "Pergaron",  "Yorbeken", "Ralloen",  "Ralnoris",
    "Gorloon",  "Dormara",
};

// The 1-based position of a name here is the `entry` of a special row in PlaceNames, so reordering
// these renames strongholds. The row for character 118 has entry 1 and gives "Oldorar"; the one
// for character 2 has entry 2 and gives "Pergar".
const std::array<std::string_view, 5> SpecialPlaceNames = {
    "Oldorar", "Pergar", "Wennorar", "Dalvelis", "Caldora",
};

// The order carries the meaning: the icon number is the position plus one, so icon 9 is "Fortress"
// and icon 16 is "Frozen wsts.".
const std::array<std::string_view, 16> TerrainNames = {
    "Plains",   "Mountains", "Forest", "Hills", "Gate", "Temple",   "Pit",    "Palace",
    "Fortress", "Hall",      "Hut",    "Tower", "City", "Fountain", "Stones", "Frozen wsts.",
};

// The range is checked before the subtraction because icon 0 would otherwise become -1 and, as a
// size_t, a huge index.
std::string_view terrainName(int iconIndex) {
  if (iconIndex < 1 || iconIndex > static_cast<int>(TerrainNames.size())) return {};
  return TerrainNames[static_cast<std::size_t>(iconIndex - 1)];
}

// Character 1 reads element 0. Zero, negative numbers and those above CharacterCount give an empty
// view.
std::string_view characterName(int character) {
  if (character < 1 || character > CharacterCount) return {};
  return CharacterNames[static_cast<std::size_t>(character - 1)];
}

std::string_view specialPlaceName(int entry) {
  if (entry < 1 || entry > static_cast<int>(SpecialPlaceNames.size())) return {};
  return SpecialPlaceNames[static_cast<std::size_t>(entry - 1)];
}

// This needs no range check: a number outside the character range simply equals no entry.
bool isFixedCharacter(int character) {
  for (int fixed : FixedCharacters)
    if (fixed == character) return true;
  return false;
}

// The space for an unknown character matches no row of RaceTitles, so passing it on to raceTitle()
// yields an empty title.
char raceLetterOf(int character) {
  if (character < 1 || character > CharacterCount) return ' ';
  return raceLetters[static_cast<std::size_t>(character - 1)];
}

// A title found here starts with its own space and can be put straight after a name: character 5
// has the letter 'S', which gives " the Sorvaine".
std::string_view raceTitle(char letter) {
  for (const RaceTitle& race : RaceTitles)
    if (race.letter == letter) return race.title;
  return {};
}

// `special` decides which name table `entry` counts in. Character 1 has the ordinary entry 76 and
// so gets "Ralduna", while character 5 has the special entry 5 and gets "Caldora".
std::string_view placeNameOf(int character) {
  for (const PlaceName& place : PlaceNames)
    if (place.character == character)
      return place.special ? specialPlaceName(place.entry) : characterName(place.entry);
  // A character with no row lends the place its own name; one out of range ends up with an empty
  // name here.
  return characterName(character);
}

}  // namespace mapedit
