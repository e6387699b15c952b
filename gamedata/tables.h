// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

#include "gamedata/game_block.h"

namespace mapedit {

// Indexed by IconIndex 1..16 through terrainName().
extern const std::array<std::string_view, 16> TerrainNames;
// Indexed by CharacterIndex 1..128 through characterName().
extern const std::array<std::string_view, CharacterCount> CharacterNames;
// Place names of the strongholds of characters 118, 2, 110, 55 and 5, in that order.
extern const std::array<std::string_view, 5> SpecialPlaceNames;

// The title the readout appends for a race letter; letters not listed add nothing.
struct RaceTitle {
  char letter;
  std::string_view title;
};
inline constexpr std::array<RaceTitle, 9> RaceTitles = {{
    {'L', " of Quellith"},
    {'M', " the Free"},
    {'W', " the Wize"},
    {'S', " the Sorvaine"},
    {'G', " the Giant"},
    {'I', " the Brennoch"},
    {'D', " the Dwarf"},
    {'B', " the Barbarian"},
    {'F', " the Fey"},
}};

// Strongholds whose place is not named after their character.
struct PlaceName {
  int character;
  bool special;  // SpecialPlaceNames entry rather than CharacterNames entry
  int entry;
};
inline constexpr PlaceName PlaceNames[] = {
    {1, false, 76}, {2, true, 2}, {5, true, 5}, {55, true, 4}, {110, true, 3}, {118, true, 1},
};

// Characters whose strongholds may not be taken or changed.
inline constexpr std::array<int, 7> FixedCharacters = {1, 2, 5, 55, 110, 118, 128};

struct CellPosition {
  int x;
  int y;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};
// The one cell whose terrain may not change and that may not be taken or dropped onto.
inline constexpr CellPosition FixedPlace = {6, 92};

inline constexpr std::string_view RaceLettersLow =
    "LDFWSGGIIIIIIGGIGIIIIGGIIIIIIGIIIIIIGGIIIGIIIIIIIGDIIIGGIIGGIIDD";
inline constexpr std::string_view RaceLettersHigh =
    "DIIIGIDGDGGDBBDDDDDDBDDDDBDDBBDDBFBFFBFFFBFFBFFFFFBBFFFBFBFGIIBF";

// The two halves joined: letter i belongs to character i.
inline constexpr std::array<char, CharacterCount> raceLetters = [] {
  std::array<char, CharacterCount> letters{};
  for (std::size_t i = 0; i < RaceLettersLow.size(); ++i) letters[i] = RaceLettersLow[i];
  for (std::size_t i = 0; i < RaceLettersHigh.size(); ++i)
    letters[RaceLettersLow.size() + i] = RaceLettersHigh[i];
  return letters;
}();
static_assert(RaceLettersLow.size() + RaceLettersHigh.size() == CharacterCount);

// Lookups that return an empty name (or a space) outside their tables, so that bytes read
// from a snapshot can never index past them.
std::string_view terrainName(int iconIndex);
std::string_view characterName(int character);
std::string_view specialPlaceName(int entry);
char raceLetterOf(int character);
std::string_view raceTitle(char letter);
// The name of the place a stronghold recorded for `character` is called after.
std::string_view placeNameOf(int character);
bool isFixedCharacter(int character);

inline constexpr bool isStrongholdIcon(int iconIndex) {
  return iconIndex == FortressIcon || iconIndex == CityIcon;
}

}  // namespace mapedit
