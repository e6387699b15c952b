// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "gamedata/tables.h"
#include "screens/readout.h"

namespace mapedit {

namespace {

// Reads one map cell from the document and draws its name, its owner and its coordinates. A call
// to show fills `lines` in a fixed order: the byte, its icon, the stronghold test that needs the
// icon, then the character and owner. The drawing works from those fields, so they must be filled
// first. Each text goes onto a freshly erased strip.
constexpr int LineX = 335;
constexpr int PlaceLineY = 260;
constexpr int OwnerLineY = 310;
// The erase strip is narrower than its frame; a second copy ending at x 637 clears the rest,
// where a long taken line reaches.
constexpr int LineEraseRightX = 637 - 282;
constexpr int NumberY = 285;
constexpr int ColumnNumberX = 470;
constexpr int RowNumberX = 542;
constexpr std::string_view TakenSuffix = " has been taken";

void cutText(std::string& text) {
  if (text.size() > MaxTextLength) text.resize(MaxTextLength);
}

}  // namespace

std::string Readout::takenLine() const {
  const HeldCell& held = document_.hold();
  std::string line = placeLineOf(held.cell, held.index);
  line += TakenSuffix;
  // The suffix comes after placeLineOf's own cut, so the joined line needs another: 250 letters
  // and 15 more would make 265, cut to 255.
  if (line.size() > MaxTextLength) line.resize(MaxTextLength);
  return line;
}

void Readout::show(CellPosition at) {
  lines.cell = document_.cell(at);
  lines.icon = (lines.cell & TerrainMask) + 1;
  findCharacterAt(at);
  showLocationInfo();
  graphics_.putImage(ColumnNumberX, NumberY, erase_.eraseNumber);
  graphics_.drawText(ColumnNumberX, NumberY, std::to_string(at.x - 1));
  graphics_.putImage(RowNumberX, NumberY, erase_.eraseNumber);
  graphics_.drawText(RowNumberX, NumberY, std::to_string(at.y - 1));
}

void Readout::findCharacterAt(CellPosition at) {
  lines.character = NoCharacter;
  lines.isStronghold = isStrongholdIcon(lines.icon);
  // `owner` keeps its previous value on this return and on a stronghold without a character, so
  // read it only when a character was found.
  if (!lines.isStronghold) return;
  lines.character = characterRecordedAt(document_.block, at.x, at.y);
  if (lines.character != NoCharacter)
    lines.owner = document_.block.bytes[OwnerOffset + lines.character - 1u];
}

void Readout::showLocationInfo() {
  for (int y : {PlaceLineY, OwnerLineY}) {
    graphics_.putImage(LineX, y, erase_.eraseInfoLine);
    graphics_.putImage(LineEraseRightX, y, erase_.eraseInfoLine);
  }
  // A stronghold with nobody recorded on it is named by its terrain alone.
  const bool named = lines.isStronghold && lines.character != NoCharacter;
  lines.placeLine =
      document_.hold().holding ? takenLine() : placeLineOf(lines.cell, lines.character);
  cutText(lines.placeLine);
  graphics_.drawText(LineX, PlaceLineY, lines.placeLine);
  // The owner line follows the cell under the readout even while the place line names the held
  // one.
  if (!named) return;

  ownerLine_ = "Owned to ";
  int owner = lines.owner;
  // Two characters override the owner byte: number CharacterCount is shown as its own owner, and
  // number 2 has 76 whatever the block says.
  if (lines.character == CharacterCount) owner = CharacterCount;
  if (lines.character == 2) owner = 76;
  const std::string_view ownerName = characterName(owner);
  ownerLine_ += ownerName.empty() ? NoOwnerName : ownerName;
  lines.raceLetter = raceLetterOf(lines.character);
  ownerLine_ += raceTitle(lines.raceLetter);
  cutText(ownerLine_);
  graphics_.drawText(LineX, OwnerLineY, ownerLine_);
}

std::string Readout::placeLineOf(std::uint8_t cell, std::uint8_t character) {
  const int icon = (cell & TerrainMask) + 1;
  std::string line(terrainName(icon));
  if (isStrongholdIcon(icon) && character != NoCharacter) {
    line += " of ";
    line += mapedit::placeNameOf(character);
  }
  if (line.size() > MaxTextLength) line.resize(MaxTextLength);
  return line;
}

}  // namespace mapedit
