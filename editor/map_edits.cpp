// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/map_edits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "editor/cell_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mapedit {

namespace {

// setTerrain and setTerrainOf carry these bits over when they replace a terrain code: a cell of
// 0x53 painted with code 2 becomes 0x50 | 2 = 0x52.
constexpr std::uint8_t KeepHighBits = 0xF0;
// Bits 4 and 5, which no edit changes.
constexpr std::uint8_t OtherBits = 0x30;

constexpr bool isStrongholdCode(std::uint8_t terrain) {
  return terrain == FortressCode || terrain == CityCode;
}

// Gate, Temple, Pit and Palace: their tunnel mark may not be changed.
constexpr bool keepsTunnelMark(std::uint8_t terrain) {
  // A range test will do because the four codes are consecutive in the key table, gate 4 to palace
  // 7.
  return terrain >= 4 && terrain <= 7;
}

// Plains, Mountains, Forest and Hills.
constexpr bool isOpenLand(std::uint8_t terrain) {
  return terrain <= 3;
}

// A CellPosition counts columns and rows from 1, while the block's bytes and the rows and bits of
// a CellMask count from 0; hence the - 1 wherever the two meet.
constexpr bool isFixedPlace(CellPosition at) {
  return at.x == FixedPlace.x && at.y == FixedPlace.y;
}

struct RefusalLine {
  Refusal why;
  std::string_view text;
};

constexpr RefusalLine RefusalLines[] = {
    {Refusal::None, ""},
    {Refusal::StrongholdMayNotAppear, "a stronghold may not appear"},
    {Refusal::StrongholdMayNotDisappear, "a stronghold may not disappear"},
    {Refusal::FixedPlace, "the fixed place keeps its terrain"},
    {Refusal::FixedCharacter, "the stronghold of a fixed character keeps its terrain"},
    {Refusal::TunnelMarkKept, "Gate, Temple, Pit and Palace keep their tunnel mark"},
    {Refusal::DropNotOnOpenLand, "only open land receives a dropped cell"},
    {Refusal::DropOntoSomeone, "a character is recorded on the cell"},
    {Refusal::GameBitsKept, "bits 4 and 5 are the game's own: no edit changes them"},
    {Refusal::CharacterMovesWithStronghold,
     "a character moves only with its stronghold, by the editor's take and drop"},
};

// Holds each line's index against its enum value, so a line moved or left out in the middle stops
// the build. refusalText can then use the value as the index.
constexpr bool linesInOrder() {
  for (std::size_t i = 0; i < std::size(RefusalLines); ++i)
    if (static_cast<std::size_t>(RefusalLines[i].why) != i) return false;
  return true;
}
static_assert(linesInOrder(), "a line for each refusal, in the enum's order");

}  // namespace

// A value beyond the table gives the same empty text as None, instead of reading past the array.
std::string_view refusalText(Refusal why) {
  const auto index = static_cast<std::size_t>(why);
  return index < std::size(RefusalLines) ? RefusalLines[index].text : "";
}

int CellMask::count() const {
  int n = 0;
  for (std::uint64_t row : rows) n += std::popcount(row);
  return n;
}

// Takes each row's count off the allowance and stops at the row that brings it below zero. With n
// = 5 and rows of 3, 2 and 1 cells the allowance goes 2, 0, -1, so the answer is true; exactly 5
// cells give false.
bool CellMask::moreThan(int n) const {
  for (std::uint64_t row : rows)
    if ((n -= std::popcount(row)) < 0) return true;
  return false;
}

// A slot holds an index into written_, and 0 is a valid index, so -1 has to mean that the byte has
// no entry yet.
MapEdits::MapEdits(GameBlock& block) : block_(block) {
  slot_.fill(-1);
}

// Names a character only while the cell is a stronghold. One recorded on other land gives
// NoCharacter here, though anyoneRecordedAt still sees them.
std::uint8_t MapEdits::characterAt(CellPosition at) const {
  if (!isStrongholdCode(cell(at) & TerrainMask)) return NoCharacter;
  return characterRecordedAt(block_, at.x, at.y);
}

// The part of the rule that depends on the brush alone, so setTerrainOf can ask it once for a
// whole mask. An empty answer is permission.
RuleAnswer MapEdits::mayPaintWith(std::uint8_t terrain) {
  if (isStrongholdCode(terrain & TerrainMask)) return {Refusal::StrongholdMayNotAppear};
  return {};
}

// Does not compare the new terrain with the old: a stronghold or the fixed place is refused even
// the code it already has.
RuleAnswer MapEdits::mayBecome(CellPosition at, std::uint8_t terrain) const {
  // The most particular reason first: a fixed character's stronghold is a stronghold too.
  const bool stronghold = isStrongholdCode(cell(at) & TerrainMask);
  if (stronghold && isFixedCharacter(characterAt(at))) return {Refusal::FixedCharacter};
  if (isFixedPlace(at)) return {Refusal::FixedPlace};
  if (stronghold) return {Refusal::StrongholdMayNotDisappear};
  return mayPaintWith(terrain);
}

// Only the tunnel mark is bound to the terrain; another mark may change on every cell.
RuleAnswer MapEdits::mayChangeMark(CellPosition at, std::uint8_t mark) const {
  if (mark == TunnelMark && keepsTunnelMark(cell(at) & TerrainMask))
    return {Refusal::TunnelMarkKept};
  return {};
}

bool MapEdits::anyoneRecordedAt(CellPosition at) const {
  return characterRecordedAt(block_, at.x, at.y) != NoCharacter;
}

// Goes through the fixed characters' own entries instead of asking characterAt, which names a
// single character: a fixed one who shares the cell with another is still found.
bool MapEdits::fixedCharacterOn(CellPosition at) const {
  if (!isStrongholdCode(cell(at) & TerrainMask)) return false;
  for (int character : FixedCharacters) {
    // Characters are numbered from 1 and their entries from 0, so character 1 has entry 0.
    const auto entry = static_cast<std::size_t>(character - 1);
    if (block_.bytes[PosXOffset + entry] == at.x - 1 &&
        block_.bytes[PosYOffset + entry] == at.y - 1)
      return true;
  }
  return false;
}

// A stronghold without a fixed character may be taken although mayBecome refuses to paint it over,
// because drop sets it down elsewhere.
RuleAnswer MapEdits::mayTake(CellPosition at) const {
  if (fixedCharacterOn(at)) return {Refusal::FixedCharacter};
  if (isFixedPlace(at)) return {Refusal::FixedPlace};
  return {};
}

RuleAnswer MapEdits::mayReceiveDrop(CellPosition at) const {
  if (isFixedPlace(at)) return {Refusal::FixedPlace};
  if (!isOpenLand(cell(at) & TerrainMask)) return {Refusal::DropNotOnOpenLand};
  // A character recorded on the target would share the dropped stronghold, and the next take
  // would move only one of the two.
  if (anyoneRecordedAt(at)) return {Refusal::DropOntoSomeone};
  return {};
}

RuleAnswer MapEdits::mayPut(CellPosition at, std::uint8_t wanted) const {
  const std::uint8_t now = cell(at);
  // Bits 4 and 5 come from the cell and the rest from `wanted`: 0x12 now and 0x21 wanted give 0x10
  // | 0x01 = 0x11.
  const auto put = static_cast<std::uint8_t>((now & OtherBits) | (wanted & ~OtherBits));
  const std::uint8_t terrain = put & TerrainMask;
  // Asked only when the terrain really changes; otherwise mayBecome would also refuse a change of
  // marks on a stronghold or the fixed place.
  if (terrain != (now & TerrainMask))
    if (const RuleAnswer answer = mayBecome(at, terrain); !answer) return answer;
  // Refused only if the terrain keeps its mark both before and after: a gate that becomes plains
  // may change its mark in the same write, one that becomes a temple may not.
  if (((put ^ now) & TunnelMark) != 0 && keepsTunnelMark(now & TerrainMask) &&
      keepsTunnelMark(terrain))
    return {Refusal::TunnelMarkKept};
  return {};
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

// The rule comes before the value: a gate whose tunnel mark is already as wanted still gives
// false. Elsewhere an unchanged mark gives true, and write() records nothing.
bool MapEdits::setMark(CellPosition at, std::uint8_t mark, bool on) {
  if (!mayChangeMark(at, mark)) return false;
  writeCell(at, static_cast<std::uint8_t>(on ? cell(at) | mark : cell(at) & ~mark));
  return true;
}

// Paints the cells it may and leaves the others, so false means that at least one was refused, not
// that nothing changed. A stronghold as the brush paints nothing, and gives true only for an empty
// mask.
bool MapEdits::setTerrainOf(const CellMask& cells, std::uint8_t terrain) {
  if (!mayPaintWith(terrain)) return cells.empty();
  // mayBecome for each cell, eight at a time: a fixed character's cell is a stronghold, so
  // strongholds and the fixed place are all it refuses.
  const auto code = static_cast<std::uint8_t>(terrain & TerrainMask);
  bool allowed = true;
  for (std::size_t y = 0; y < MapRows; ++y) {
    std::uint64_t bits = cells.rows[y];
    if (bits == 0) continue;
    // The fixed place is taken out of the mask here, so the painting below need only look at
    // terrain.
    if (y == FixedPlace.y - 1u) {
      const std::uint64_t fixed = std::uint64_t{1} << (FixedPlace.x - 1);
      if (bits & fixed) allowed = false;
      bits &= ~fixed;
    }
    // Painted in a copy, because writeRow compares the new row with the block to find what changed
    // and to keep the old bytes.
    std::uint8_t row[MapColumns];
    std::memcpy(row, &block_.bytes[MapBlockOffset + y * MapColumns], MapColumns);
#if defined(__SSE2__)
    // Sixteen cells at a time: each bit of `bits` spread over its byte, the strongholds kept.
    const __m128i low = _mm_set1_epi8(TerrainMask);
    const __m128i high = _mm_set1_epi8(static_cast<char>(KeepHighBits));
    const __m128i fortress = _mm_set1_epi8(FortressCode);
    const __m128i city = _mm_set1_epi8(CityCode);
    const __m128i put = _mm_set1_epi8(static_cast<char>(code));
    // The arguments run from the highest byte down, so byte 0 tests bit 0 and byte 7 tests bit 7
    // (-128 is 0x80). Bytes 8 to 15 do the same for the second eight columns.
    const __m128i eachBit =
        _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    __m128i refused = _mm_setzero_si128();
    for (std::size_t k = 0; k < MapColumns / 16; ++k) {
      __m128i* at = reinterpret_cast<__m128i*>(row + 16 * k);
      const __m128i now = _mm_loadu_si128(at);
      const auto sixteen = static_cast<std::uint16_t>(bits >> (16 * k));
      __m128i wanted = _mm_set1_epi8(-1);
      if (sixteen != 0xFFFF) {
        // Three doublings turn the two mask bytes into eight copies of the first and eight of the
        // second. For 0x0105 that is eight times 0x05, then eight times 0x01, and the comparison
        // leaves 0xFF in bytes 0, 2 and 8.
        __m128i spread = _mm_cvtsi32_si128(sixteen);
        spread = _mm_unpacklo_epi8(spread, spread);
        spread = _mm_unpacklo_epi16(spread, spread);
        spread = _mm_unpacklo_epi32(spread, spread);
        wanted = _mm_cmpeq_epi8(_mm_and_si128(spread, eachBit), eachBit);
      }
      const __m128i kind = _mm_and_si128(now, low);
      const __m128i keep = _mm_or_si128(_mm_cmpeq_epi8(kind, fortress), _mm_cmpeq_epi8(kind, city));
      refused = _mm_or_si128(refused, _mm_and_si128(wanted, keep));
      // andnot inverts its first operand: these are the wanted cells that are not strongholds. The
      // store below takes the painted byte there and the old byte elsewhere.
      const __m128i chosen = _mm_andnot_si128(keep, wanted);
      const __m128i painted = _mm_or_si128(_mm_and_si128(now, high), put);
      _mm_storeu_si128(at,
                       _mm_or_si128(_mm_andnot_si128(chosen, now), _mm_and_si128(painted, chosen)));
    }
    if (_mm_movemask_epi8(refused) != 0) allowed = false;
#else
    std::uint8_t wanted[MapColumns];
    for (std::size_t k = 0; k < MapColumns / 8; ++k)
      storeCells(wanted + 8 * k, spreadBits(static_cast<std::uint8_t>(bits >> (8 * k))));
    // Byte by byte without branches, which the compiler can do sixteen at a time.
    std::uint8_t refused = 0;
    for (std::size_t x = 0; x < MapColumns; ++x) {
      const std::uint8_t now = row[x];
      const std::uint8_t kind = now & TerrainMask;
      const std::uint8_t keep = ((kind == FortressCode) | (kind == CityCode)) ? 0xFF : 0;
      refused |= wanted[x] & keep;
      const auto chosen = static_cast<std::uint8_t>(wanted[x] & ~keep);
      // With `chosen` 0xFF the old byte drops out, with 0 the painted one does: 0x53 and code 2
      // give 0x52 or stay 0x53.
      row[x] =
          static_cast<std::uint8_t>((now & ~chosen) | (((now & KeepHighBits) | code) & chosen));
    }
    if (refused) allowed = false;
#endif
    writeRow(y, row);
  }
  return allowed;
}

// Like setTerrainOf, changes what it may and gives false if a cell was refused; the test in the
// loop is that of mayChangeMark.
bool MapEdits::setMarkOf(const CellMask& cells, std::uint8_t mark, bool on) {
  bool allowed = true;
  for (std::size_t y = 0; y < MapRows; ++y) {
    std::uint64_t bits = cells.rows[y];
    if (bits == 0) continue;
    std::uint8_t row[MapColumns];
    std::memcpy(row, &block_.bytes[MapBlockOffset + y * MapColumns], MapColumns);
    // Each turn clears the lowest set bit, so only chosen columns are visited: binary 1010 gives
    // column 1, then 3. The step stands in the loop's head so that `continue` moves on too.
    for (; bits != 0; bits &= bits - 1) {
      std::uint8_t& cell = row[std::countr_zero(bits)];
      if (mark == TunnelMark && keepsTunnelMark(cell & TerrainMask)) {
        allowed = false;
        continue;
      }
      cell = static_cast<std::uint8_t>(on ? cell | mark : cell & ~mark);
    }
    writeRow(y, row);
  }
  return allowed;
}

// Swaps the cells: the target gets `held` and the source the target's old byte. Only the target's
// rule is asked here, not mayTake for the source.
bool MapEdits::drop(CellPosition source, CellPosition target, std::uint8_t held,
                    std::uint8_t character) {
  if (!mayReceiveDrop(target)) return false;
  const std::uint8_t oldTarget = cell(target);
  // In this order: a drop onto the taken cell itself leaves it the target's old byte.
  writeCell(target, held);
  writeCell(source, oldTarget);
  // A number outside this range moves nobody, and the drop still succeeds.
  if (character >= 1 && character <= CharacterCount) {
    const std::size_t entry = character - 1u;
    const auto column = static_cast<std::uint8_t>(target.x - 1);
    const auto row = static_cast<std::uint8_t>(target.y - 1);
    // Both pairs of positions get the same place, counted from 0: a target in column 5 is stored
    // as 4.
    write(PosXOffset + entry, column);
    write(PosYOffset + entry, row);
    write(Pos2XOffset + entry, column);
    write(Pos2YOffset + entry, row);
  }
  return true;
}

// Writes straight to the block, past write(), so putting a step back is not itself recorded as a
// change.
void MapEdits::putBack(const ByteChanges& changes, bool after) {
  for (const ByteChange& change : changes)
    block_.bytes[change.offset] = after ? change.after : change.before;
}

// The rows hold flipped bits, so the same XOR serves both ways: 0x12 with 0x03 gives 0x11, and
// again 0x12. `after` steers only the single bytes; for the rows the block must be in the state
// opposite to the one asked for.
void MapEdits::putBack(const EditStep& changes, bool after) {
  putBack(changes.bytes, after);
  for (const RowChange& change : changes.rows) {
    std::uint8_t* row = &block_.bytes[MapBlockOffset + change.row * MapColumns];
    for (std::size_t x = 0; x < MapColumns; ++x) row[x] ^= change.flipped[x];
  }
}

// Joins the two records of a step, single bytes and whole rows, and empties both for the next one.
// Bytes and rows that ended as they began are left out.
EditStep MapEdits::takeStep() {
  EditStep step;
  for (const ByteChange& change : written_) {
    // Resetting just the slots in use spares refilling the whole table after each step.
    slot_[change.offset] = -1;
    // Written before its row was kept: the row is to go back to what the byte held first.
    if (inKeptRow(change.offset))
      rowsBefore_[change.offset - MapBlockOffset] = change.before;
    else if (change.before != change.after)
      step.bytes.push_back(change);
  }
  written_.clear();
  if (!rowsKept_) return step;
  rowsKept_ = false;
  step.rows.reserve(static_cast<std::size_t>(std::count(rowKept_.begin(), rowKept_.end(), true)));
  for (std::size_t y = 0; y < MapRows; ++y) {
    if (!rowKept_[y]) continue;
    rowKept_[y] = false;
    const std::uint8_t* before = &rowsBefore_[y * MapColumns];
    const std::uint8_t* after = &block_.bytes[MapBlockOffset + y * MapColumns];
    if (std::memcmp(before, after, MapColumns) == 0) continue;
    step.rows.emplace_back(static_cast<std::uint8_t>(y), before, after);
  }
  return step;
}

// Ends the step as takeStep does, but gives the rows as single bytes too. A byte now 0x11 with
// 0x03 flipped was 0x12 before.
ByteChanges MapEdits::takeWritten() {
  EditStep step = takeStep();
  ByteChanges changes = std::move(step.bytes);
  // The block holds what the rows became, so what they held is that with the flipped bits.
  for (const RowChange& change : step.rows) {
    const std::size_t start = MapBlockOffset + change.row * MapColumns;
    for (std::size_t x = 0; x < MapColumns; ++x) {
      if (change.flipped[x] == 0) continue;
      const std::uint8_t now = block_.bytes[start + x];
      changes.push_back({static_cast<std::uint16_t>(start + x),
                         static_cast<std::uint8_t>(now ^ change.flipped[x]), now});
    }
  }
  return changes;
}

bool MapEdits::inKeptRow(std::size_t offset) const {
  return offset >= MapBlockOffset && rowKept_[(offset - MapBlockOffset) / MapColumns];
}

void MapEdits::writeRow(std::size_t y, const std::uint8_t* cells) {
  std::uint8_t* row = &block_.bytes[MapBlockOffset + y * MapColumns];
  const std::uint64_t differs = differingCells(row, cells);
  if (differs == 0) return;
  if (cellsWritten_) cellsWritten_->rows[y] |= differs;
  // Only a row's first change in a step keeps a copy; a later one would overwrite the bytes the
  // step must go back to.
  if (!rowKept_[y]) {
    std::memcpy(&rowsBefore_[y * MapColumns], row, MapColumns);
    rowKept_[y] = true;
    rowsKept_ = true;
  }
  std::memcpy(row, cells, MapColumns);
}

void MapEdits::write(std::size_t offset, std::uint8_t value) {
  std::uint8_t& byte = block_.bytes[offset];
  if (byte == value) return;
  // Marked before the kept-row branch returns, so those cells count as well. Bytes outside the
  // map, such as characters' positions, have no bit in the mask.
  if (cellsWritten_ && offset >= MapBlockOffset && offset < MapBlockOffset + MapRows * MapColumns) {
    const std::size_t cell = offset - MapBlockOffset;
    cellsWritten_->rows[cell / MapColumns] |= std::uint64_t{1} << (cell % MapColumns);
  }
  // Needs no entry of its own: takeStep compares the kept row with the block and finds this change
  // there.
  if (inKeptRow(offset)) {
    byte = value;
    return;
  }
  std::int16_t& slot = slot_[offset];
  if (slot < 0) {
    slot = static_cast<std::int16_t>(written_.size());
    written_.push_back({static_cast<std::uint16_t>(offset), byte, value});
  } else {
    // The first `before` stays and only `after` moves on: 5 to 7 to 9 is one entry, 5 to 9.
    written_[static_cast<std::size_t>(slot)].after = value;
  }
  byte = value;
}

std::size_t EditStep::size() const {
  std::size_t count = 0;
  forEachOffset([&](std::size_t) { ++count; });
  return count;
}

// A map cell can be in either record, so the single bytes are searched before the rows. takeStep
// adds a row at most once, so the first match decides.
bool EditStep::touches(std::size_t offset) const {
  for (const ByteChange& change : bytes)
    if (change.offset == offset) return true;
  if (offset < MapBlockOffset || offset >= MapBlockOffset + MapRows * MapColumns) return false;
  const std::size_t cell = offset - MapBlockOffset;
  for (const RowChange& change : rows)
    if (change.row == cell / MapColumns) return change.flipped[cell % MapColumns] != 0;
  return false;
}

}  // namespace mapedit
