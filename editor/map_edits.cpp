// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/map_edits.h"

#include <bit>
#include <utility>

namespace mapedit {

namespace {

constexpr std::uint8_t KeepHighBits = 0xF0;
// Bits 4 and 5, which no edit changes.
constexpr std::uint8_t OtherBits = 0x30;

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

// Calls f with each cell of the set, row after row.
template <class F>
void forEachCell(const CellMask& cells, F f) {
  for (int y = 1; y <= MapRows; ++y)
    for (std::uint64_t bits = cells.rows[static_cast<std::size_t>(y - 1)]; bits != 0;
         bits &= bits - 1)
      f(CellPosition{std::countr_zero(bits) + 1, y});
}

}  // namespace

int CellMask::count() const {
  int n = 0;
  for (std::uint64_t row : rows) n += std::popcount(row);
  return n;
}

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

bool MapEdits::mayPut(CellPosition at, std::uint8_t wanted) const {
  const std::uint8_t now = cell(at);
  const auto put = static_cast<std::uint8_t>((now & OtherBits) | (wanted & ~OtherBits));
  const std::uint8_t terrain = put & TerrainMask;
  if (terrain != (now & TerrainMask) && !mayBecome(at, terrain)) return false;
  return ((put ^ now) & TunnelMark) == 0 || !keepsTunnelMark(now & TerrainMask) ||
         !keepsTunnelMark(terrain);
}

bool MapEdits::putCell(CellPosition at, std::uint8_t wanted) {
  if (!mayPut(at, wanted)) return false;
  writeCell(at, static_cast<std::uint8_t>((cell(at) & OtherBits) | (wanted & ~OtherBits)));
  return true;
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

bool MapEdits::setTerrainOf(const CellMask& cells, std::uint8_t terrain) {
  if (isStrongholdCode(terrain)) return cells.empty();
  expectWrites(static_cast<std::size_t>(cells.count()));
  // mayBecome for each cell, a row at a time: a fixed character's cell is a stronghold, so
  // strongholds and the fixed place are all it refuses.
  constexpr std::size_t FixedPlaceOffset = mapCellOffset(FixedPlace.x, FixedPlace.y);
  const auto code = static_cast<std::uint8_t>(terrain & TerrainMask);
  bool allowed = true;
  for (int y = 1; y <= MapRows; ++y) {
    const std::size_t first = mapCellOffset(1, y);
    for (std::uint64_t bits = cells.rows[static_cast<std::size_t>(y - 1)]; bits != 0;
         bits &= bits - 1) {
      const std::size_t offset = first + static_cast<std::size_t>(std::countr_zero(bits));
      const std::uint8_t now = block_.bytes[offset];
      if (isStrongholdCode(now & TerrainMask) || offset == FixedPlaceOffset) {
        allowed = false;
        continue;
      }
      write(offset, static_cast<std::uint8_t>((now & KeepHighBits) | code));
    }
  }
  return allowed;
}

bool MapEdits::setMarkOf(const CellMask& cells, std::uint8_t mark, bool on) {
  expectWrites(static_cast<std::size_t>(cells.count()));
  bool allowed = true;
  forEachCell(cells, [&](CellPosition at) { allowed &= setMark(at, mark, on); });
  return allowed;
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
  for (const ByteChange& change : written_) slot_[change.offset] = -1;
  std::erase_if(written_, [](const ByteChange& change) { return change.before == change.after; });
  return std::exchange(written_, {});
}

void MapEdits::write(std::size_t offset, std::uint8_t value) {
  std::uint8_t& byte = block_.bytes[offset];
  if (byte == value) return;
  std::int16_t& slot = slot_[offset];
  if (slot < 0) {
    slot = static_cast<std::int16_t>(written_.size());
    written_.push_back({static_cast<std::uint16_t>(offset), byte, value});
  } else {
    written_[static_cast<std::size_t>(slot)].after = value;
  }
  byte = value;
}

}  // namespace mapedit
