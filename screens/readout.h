// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/graphics.h"
#include "display/views.h"
#include "editor/document.h"
#include "gamedata/tables.h"

namespace mapedit {

// Texts never grow past this many characters.
inline constexpr std::size_t MaxTextLength = 255;

// What the readout last read of a cell: its byte and picture, the character named on it with
// that one's owner and race, and the place line it drew.
struct ReadoutLines {
  std::uint8_t cell = 0;
  std::uint8_t icon = 0;
  bool isStronghold = false;
  std::uint8_t character = NoCharacter;
  std::uint16_t owner = 0;
  char raceLetter = ' ';
  std::string placeLine;
};

// The info frames' readout of a cell: its place line (the held cell's while one is held), the
// owner line of a stronghold someone is recorded on, and the coordinates.
class Readout {
 public:
  Readout(Graphics& graphics, const EraseImages& erase, const Document& document)
      : graphics_(graphics), erase_(erase), document_(document) {}

  void show(CellPosition at);
  // The place line while a cell is held.
  std::string takenLine() const;
  // The place line of a cell with the character named on it (or NoCharacter).
  static std::string placeLineOf(std::uint8_t cell, std::uint8_t character);

  // Owner shown for an owner entry that names no character.
  static constexpr std::string_view NoOwnerName = "nobody";

  ReadoutLines lines;

 private:
  void findCharacterAt(CellPosition at);
  void showLocationInfo();

  Graphics& graphics_;
  const EraseImages& erase_;
  const Document& document_;
  // The owner line while it is built.
  std::string ownerLine_;
};

}  // namespace mapedit
