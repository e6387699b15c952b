// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "editor/edit_screen.h"
#include "gamedata/tables.h"

namespace mapedit {

namespace {

// Draws the text for the cell under the cursor: a place line, an owner line and two numbers.
// showReadout runs the whole sequence and records in readoutShown_ the state it was drawn for. The
// steps share the `readout` fields, so their order matters: showReadoutOf fills in the cell and
// icon, findCharacterAt works from that icon, and showLocationInfo words what both left there.
// While zoom is active no text is drawn.
constexpr int LineX = 335;
constexpr int PlaceLineY = 260;
constexpr int OwnerLineY = 310;
// The erase strip is narrower than its frame; a second copy ending at x 637 clears the rest,
// where a long taken line reaches.
constexpr int LineEraseRightX = 637 - 282;
constexpr int NumberY = 285;
constexpr int ColumnNumberX = 470;
constexpr int RowNumberX = 542;

void cutText(std::string& text) {
  if (text.size() > MaxTextLength) text.resize(MaxTextLength);
}

}  // namespace

void EditScreen::showReadout() {
  // Taken before drawing, so it holds the colour the text starts with; if drawing ends with
  // another colour, readoutShown_ stays empty.
  ReadoutKey key = readoutKey();
  showReadoutOf(cursorCell());
  if (!zoom.active) drawCursor(cursor);
  // Drawn again, it would take the colour it leaves.
  key.drawCount = graphics.screen().drawCount();
  readoutShown_.reset();
  if (graphics.colour() == key.colour) readoutShown_ = key;
}

EditScreen::ReadoutKey EditScreen::readoutKey() const {
  const CellPosition at = cursorCell();
  return {graphics.screen().drawCount(),
          at,
          document.cell(at),
          document.hold().holding,
          zoom.active,
          graphics.colour(),
          graphics.drawPage()};
}

void EditScreen::showReadoutOf(CellPosition at) {
  if (zoom.active) return;
  readout.cell = document.cell(at);
  readout.icon = (readout.cell & TerrainMask) + 1;
  findCharacterAt(at);
  showLocationInfo();
  graphics.putImage(ColumnNumberX, NumberY, erase.eraseNumber);
  // Cells count from 1 but the numbers shown from 0: cell {1, 1} reads 0 and 0.
  graphics.drawText(ColumnNumberX, NumberY, std::to_string(at.x - 1));
  graphics.putImage(RowNumberX, NumberY, erase.eraseNumber);
  graphics.drawText(RowNumberX, NumberY, std::to_string(at.y - 1));
}

void EditScreen::findCharacterAt() {
  findCharacterAt(cursorCell());
}

// Needs readout.icon already set for the same cell, since the icon alone decides whether a record
// is looked up. With no character found, readout.owner keeps its earlier value, so check
// readout.character before using it.
void EditScreen::findCharacterAt(CellPosition at) {
  readout.character = NoCharacter;
  readout.isStronghold = isStrongholdIcon(readout.icon);
  if (!readout.isStronghold) return;
  readout.character = characterRecordedAt(document.block, at.x, at.y);
  if (readout.character != NoCharacter)
    readout.owner = document.characters.owner(readout.character);
}

void EditScreen::showLocationInfo() {
  if (zoom.active) return;
  // Both lines are wiped before the early return below, or a cell with no owner line would keep
  // the last one drawn.
  for (int y : {PlaceLineY, OwnerLineY}) {
    graphics.putImage(LineX, y, erase.eraseInfoLine);
    graphics.putImage(LineEraseRightX, y, erase.eraseInfoLine);
  }
  // A stronghold with nobody recorded on it is named by its terrain alone.
  const bool named = readout.isStronghold && readout.character != NoCharacter;
  readout.placeLine =
      document.hold().holding ? takenLine() : placeLineOf(readout.cell, readout.character);
  cutText(readout.placeLine);
  graphics.drawText(LineX, PlaceLineY, readout.placeLine);
  readout.placeLine = readout.placeLine;
  if (!named) return;

  ownerLine_ = "Owned to ";
  int owner = readout.owner;
  if (readout.character == CharacterCount) owner = CharacterCount;
  if (readout.character == 2) owner = 76;
  const std::string_view ownerName = characterName(owner);
  ownerLine_ += ownerName.empty() ? NoOwnerName : ownerName;
  readout.raceLetter = raceLetterOf(readout.character);
  appendRaceTitle();
  // Cut only after the race title is added, so the limit covers the whole line.
  cutText(ownerLine_);
  graphics.drawText(LineX, OwnerLineY, ownerLine_);
}

std::string EditScreen::placeLineOf(std::uint8_t cell, std::uint8_t character) {
  const int icon = (cell & TerrainMask) + 1;
  std::string line(terrainName(icon));
  if (isStrongholdIcon(icon) && character != NoCharacter) {
    line += " of ";
    line += mapedit::placeNameOf(character);
  }
  if (line.size() > MaxTextLength) line.resize(MaxTextLength);
  return line;
}

void EditScreen::appendRaceTitle() {
  ownerLine_ += raceTitle(readout.raceLetter);
}

}  // namespace mapedit
