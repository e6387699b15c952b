// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "editor/edit_screen.h"
#include "gamedata/tables.h"

namespace mapedit {

namespace {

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
  ReadoutKey key = readoutKey();
  showReadoutOf(cursorCell());
  if (!state.zoomActive) drawCursor();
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
          state.zoomActive,
          graphics.colour(),
          graphics.drawPage()};
}

void EditScreen::showReadoutOf(CellPosition at) {
  if (state.zoomActive) return;
  state.cellValue = document.cell(at);
  state.iconIndex = (state.cellValue & TerrainMask) + 1;
  findCharacterAt(at);
  showLocationInfo();
  graphics.putImage(ColumnNumberX, NumberY, erase.eraseNumber);
  graphics.drawText(ColumnNumberX, NumberY, std::to_string(at.x - 1));
  graphics.putImage(RowNumberX, NumberY, erase.eraseNumber);
  graphics.drawText(RowNumberX, NumberY, std::to_string(at.y - 1));
}

void EditScreen::findCharacterAt() {
  findCharacterAt(cursorCell());
}

void EditScreen::findCharacterAt(CellPosition at) {
  state.charAtCursor = NoCharacter;
  state.isStronghold = isStrongholdIcon(state.iconIndex);
  if (!state.isStronghold) return;
  state.charAtCursor = characterRecordedAt(document.block, at.x, at.y);
  if (state.charAtCursor != NoCharacter)
    state.ownerIndex = document.characters.owner(state.charAtCursor);
}

void EditScreen::showLocationInfo() {
  if (state.zoomActive) return;
  for (int y : {PlaceLineY, OwnerLineY}) {
    graphics.putImage(LineX, y, erase.eraseInfoLine);
    graphics.putImage(LineEraseRightX, y, erase.eraseInfoLine);
  }
  // A stronghold with nobody recorded on it is named by its terrain alone.
  const bool named = state.isStronghold && state.charAtCursor != NoCharacter;
  state.placeLine =
      document.hold().holding ? takenLine() : placeLineOf(state.cellValue, state.charAtCursor);
  cutText(state.placeLine);
  graphics.drawText(LineX, PlaceLineY, state.placeLine);
  state.savedPlaceLine = state.placeLine;
  if (!named) return;

  ownerLine_ = "Owned to ";
  int owner = state.ownerIndex;
  if (state.charAtCursor == CharacterCount) owner = CharacterCount;
  if (state.charAtCursor == 2) owner = 76;
  const std::string_view ownerName = characterName(owner);
  ownerLine_ += ownerName.empty() ? NoOwnerName : ownerName;
  state.raceLetter = raceLetterOf(state.charAtCursor);
  appendRaceTitle();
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
  ownerLine_ += raceTitle(state.raceLetter);
}

}  // namespace mapedit
