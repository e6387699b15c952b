// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/map_edits.h"

namespace mapedit {

namespace {

constexpr std::uint8_t KeepHighBits = 0xF0;

constexpr bool isStrongholdCode(std::uint8_t terrain) {
  return terrain == FortressCode || terrain == CityCode;
}

// Gate, Temple, Pit and Palace: their tunnel mark may not be changed.
constexpr bool keepsTunnelMark(std::uint8_t terrain) {
  return terrain >= 4 && terrain <= 7;
}

// Plains, Mountains, Forest and Hills.
constexpr bool isOpenLand(std::uint8_t terrain) {
  return terrain <= 3;
}

constexpr bool isFixedPlace(CellPosition at) {
  return at.x == FixedPlace.x && at.y == FixedPlace.y;
}

}  // namespace

MapEdits::MapEdits(GameBlock& block) : block_(block) {
  slot_.fill(-1);
}

std::uint8_t MapEdits::characterAt(CellPosition at) const {
  if (!isStrongholdCode(cell(at) & TerrainMask)) return NoCharacter;
  return characterRecordedAt(block_, at.x, at.y);
}

bool MapEdits::mayBecome(CellPosition at, std::uint8_t terrain) const {
  return !isStrongholdCode(terrain) && !isStrongholdCode(cell(at) & TerrainMask) &&
         !isFixedPlace(at) && !isFixedCharacter(characterAt(at));
}

bool MapEdits::mayChangeMark(CellPosition at, std::uint8_t mark) const {
  return mark != TunnelMark || !keepsTunnelMark(cell(at) & TerrainMask);
}

bool MapEdits::mayTake(CellPosition at) const {
  return !isFixedCharacter(characterAt(at)) && !isFixedPlace(at);
}

bool MapEdits::mayReceiveDrop(CellPosition at) const {
  return !isFixedCharacter(characterAt(at)) && isOpenLand(cell(at) & TerrainMask) &&
         !isFixedPlace(at);
}

bool MapEdits::setTerrain(CellPosition at, std::uint8_t terrain) {
  if (!mayBecome(at, terrain)) return false;
  writeCell(at, static_cast<std::uint8_t>((cell(at) & KeepHighBits) | (terrain & TerrainMask)));
  return true;
}

bool MapEdits::flipMark(CellPosition at, std::uint8_t mark) {
  if (!mayChangeMark(at, mark)) return false;
  writeCell(at, cell(at) ^ mark);
  return true;
}

bool MapEdits::setMark(CellPosition at, std::uint8_t mark, bool on) {
  if (!mayChangeMark(at, mark)) return false;
  writeCell(at, static_cast<std::uint8_t>(on ? cell(at) | mark : cell(at) & ~mark));
  return true;
}

bool MapEdits::drop(CellPosition source, CellPosition target, std::uint8_t held,
                    std::uint8_t character) {
  if (!mayReceiveDrop(target)) return false;
  const std::uint8_t oldTarget = cell(target);
  // In this order: a drop onto the taken cell itself leaves it the target's old byte.
  writeCell(target, held);
  writeCell(source, oldTarget);
  if (character >= 1 && character <= CharacterCount) {
    const std::size_t entry = character - 1u;
    const auto column = static_cast<std::uint8_t>(target.x - 1);
    const auto row = static_cast<std::uint8_t>(target.y - 1);
    write(PosXOffset + entry, column);
    write(PosYOffset + entry, row);
    write(Pos2XOffset + entry, column);
    write(Pos2YOffset + entry, row);
  }
  return true;
}

void MapEdits::putBack(const ByteChanges& changes, bool after) {
  for (const ByteChange& change : changes)
    block_.bytes[change.offset] = after ? change.after : change.before;
}

ByteChanges MapEdits::takeWritten() {
  ByteChanges changes;
  changes.reserve(written_.size());
  for (const ByteChange& change : written_) {
    slot_[change.offset] = -1;
    if (change.before != change.after) changes.push_back(change);
  }
  written_.clear();
  return changes;
}

void MapEdits::write(std::size_t offset, std::uint8_t value) {
  std::uint8_t& byte = block_.bytes[offset];
  if (byte == value) return;
  std::int32_t& slot = slot_[offset];
  if (slot < 0) {
    slot = static_cast<std::int32_t>(written_.size());
    written_.push_back({static_cast<std::uint16_t>(offset), byte, value});
  } else {
    written_[static_cast<std::size_t>(slot)].after = value;
  }
  byte = value;
}

}  // namespace mapedit
