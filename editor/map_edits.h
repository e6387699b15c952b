// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "gamedata/game_block.h"
#include "gamedata/tables.h"

namespace mapedit {

// One byte of the block as an edit found it and as it left it.
struct ByteChange {
  std::uint16_t offset;
  std::uint8_t before;
  std::uint8_t after;
};
using ByteChanges = std::vector<ByteChange>;

// A map row an edit of many cells changed, kept as the bits that changed (before XOR after):
// undo and redo both apply it, as steps are always taken in order, and a row costs half the
// memory a copy of before and after would. row is 0-based.
struct RowChange {
  RowChange(std::uint8_t y, const std::uint8_t* was, const std::uint8_t* is) : row(y) {
    for (std::size_t x = 0; x < flipped.size(); ++x)
      flipped[x] = static_cast<std::uint8_t>(was[x] ^ is[x]);
  }
  std::uint8_t row;
  std::array<std::uint8_t, MapColumns> flipped;
};

// What edits changed in the block: single bytes, and whole map rows where an edit of a cell set
// wrote them, which costs a flood of the map a row each instead of an entry per cell.
// No byte is in both.
struct EditStep {
  ByteChanges bytes;
  std::vector<RowChange> rows;

  bool empty() const { return bytes.empty() && rows.empty(); }
  // The bytes it changes.
  std::size_t size() const;
  bool touches(std::size_t offset) const;
  // Calls f with the block offset of each byte it changes, the single bytes first.
  template <class F>
  void forEachOffset(F f) const {
    for (const ByteChange& change : bytes) f(std::size_t{change.offset});
    for (const RowChange& change : rows)
      for (std::size_t x = 0; x < change.flipped.size(); ++x)
        if (change.flipped[x] != 0) f(MapBlockOffset + change.row * MapColumns + x);
  }
};

// A set of map cells, one bit each: bit x - 1 of rows[y - 1] is cell (x, y).
struct CellMask {
  static_assert(MapColumns == 64, "a row is one 64-bit word");
  std::array<std::uint64_t, MapRows> rows{};

  bool has(CellPosition at) const { return (rows[at.y - 1] >> (at.x - 1)) & 1; }
  void add(CellPosition at) { rows[at.y - 1] |= std::uint64_t{1} << (at.x - 1); }
  void remove(const CellMask& other) {
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] &= ~other.rows[y];
  }
  int count() const;
  // Whether it holds more than n cells, counting only as far as it takes to know.
  bool moreThan(int n) const;
  bool empty() const {
    for (std::uint64_t row : rows)
      if (row != 0) return false;
    return true;
  }
};

// Why the rules refuse an edit; None when they allow it.
enum class Refusal : std::uint8_t {
  None,
  StrongholdMayNotAppear,
  StrongholdMayNotDisappear,
  FixedPlace,
  FixedCharacter,
  TunnelMarkKept,
  DropNotOnOpenLand,
  DropOntoSomeone,
  // Asked of no rule here, as no edit could do it: the import names them all the same.
  GameBitsKept,
  CharacterMovesWithStronghold,
};

// A short lowercase line saying why, as the import prints it; "" for None.
std::string_view refusalText(Refusal why);

// A rule's answer: true when allowed, else why not.
struct RuleAnswer {
  Refusal why = Refusal::None;
  explicit operator bool() const { return why == Refusal::None; }
  bool operator==(const RuleAnswer&) const = default;
};

// The block and the rules of editing its map: which cell may take which terrain, get or lose a
// mark, be taken or receive a dropped cell. Every edit of a map cell goes through here, and only
// what the rules allow is written; what was written is recorded, so that the history need not
// look for it. Nothing here draws. Cells are 1-based and must lie on the map.
class MapEdits {
 public:
  explicit MapEdits(GameBlock& block);
  MapEdits(const MapEdits&) = delete;
  MapEdits& operator=(const MapEdits&) = delete;

  const GameBlock& block() const { return block_; }
  std::uint8_t cell(CellPosition at) const { return block_.bytes[mapCellOffset(at.x, at.y)]; }
  // The character a stronghold cell belongs to, as the readout names it; NoCharacter on a cell
  // that is no stronghold or that nobody is recorded on.
  std::uint8_t characterAt(CellPosition at) const;

  // The rules.
  // A terrain picked for a brush, from the legend or the cell under the cursor: never a
  // stronghold, which no brush may paint.
  static RuleAnswer mayPaintWith(std::uint8_t terrain);
  // A terrain key, or a brush of that terrain: never onto or into a stronghold, never on the
  // fixed place, never on a fixed character's stronghold.
  RuleAnswer mayBecome(CellPosition at, std::uint8_t terrain) const;
  // "W" (TunnelMark) is refused on Gate, Temple, Pit and Palace; "O" (MistMark) never.
  RuleAnswer mayChangeMark(CellPosition at, std::uint8_t mark) const;
  // Any cell but the fixed place and a stronghold on which a fixed character is recorded, named
  // by the readout or not.
  RuleAnswer mayTake(CellPosition at) const;
  // Only open land that is not the fixed place and on which nobody is recorded receives a drop:
  // a stronghold never ends up with a second character that a later take would leave behind.
  RuleAnswer mayReceiveDrop(CellPosition at) const;
  // Whether any character is recorded on the cell, whatever it holds.
  bool anyoneRecordedAt(CellPosition at) const;
  // Whether the cell is a stronghold with a fixed character recorded on it.
  bool fixedCharacterOn(CellPosition at) const;
  // A pasted cell: the terrain and marks of `wanted`, the cell's own bits 4-5. Allowed when the
  // keys could make it so: the terrain as a terrain key may change it, the tunnel mark as "W"
  // may before or after that; a cell that is so already needs nothing.
  RuleAnswer mayPut(CellPosition at, std::uint8_t wanted) const;

  // The edits; each writes only when its rule allows, and says whether it did. The terrain
  // replaces bits 0-3 and keeps the rest; a mark is one of TunnelMark and MistMark.
  bool setTerrain(CellPosition at, std::uint8_t terrain);
  bool flipMark(CellPosition at, std::uint8_t mark);
  bool setMark(CellPosition at, std::uint8_t mark, bool on);
  bool putCell(CellPosition at, std::uint8_t wanted);
  // The same for every cell of a set, in row order; true when the rules allowed every one.
  bool setTerrainOf(const CellMask& cells, std::uint8_t terrain);
  bool setMarkOf(const CellMask& cells, std::uint8_t mark, bool on);
  // A drop of `held` (the byte taken from `source`) onto `target`: the two cells swap, and a
  // character 1..128 taken with the cell gets the target as both its recorded positions.
  bool drop(CellPosition source, CellPosition target, std::uint8_t held, std::uint8_t character);

  // Writes the bytes of `changes` back as they were before them, or as they left them when
  // `after`, whatever the rules say; it counts as no writing. A step's rows flip back and
  // forth, so a step must be put back only onto the block as it left it, and put forward only
  // onto the block as it found it.
  void putBack(const ByteChanges& changes, bool after);
  void putBack(const EditStep& changes, bool after);

  // Whether anything was written since the last take.
  bool wrote() const { return !written_.empty() || rowsKept_; }
  // Every byte changed since the last take, with what it held before; a byte written back to
  // what it held drops out. Single bytes come in the order first written.
  EditStep takeStep();
  // The same, one entry per byte, with what it held before and holds now.
  ByteChanges takeWritten();
  // Runs `write`, adding to `cells` every map cell its writes changed.
  template <class Write>
  bool noting(CellMask& cells, Write write) {
    cellsWritten_ = &cells;
    struct Done {
      CellMask*& sink;
      ~Done() { sink = nullptr; }
    } done{cellsWritten_};
    return write();
  }
  // Makes room for that many more bytes written.
  void expectWrites(std::size_t count) { written_.reserve(written_.size() + count); }

 private:
  void write(std::size_t offset, std::uint8_t value);
  void writeCell(CellPosition at, std::uint8_t value) { write(mapCellOffset(at.x, at.y), value); }
  // Writes map row y (0-based) as `cells` holds it, keeping the row as it was for the step.
  void writeRow(std::size_t y, const std::uint8_t* cells);
  bool inKeptRow(std::size_t offset) const;

  GameBlock& block_;
  ByteChanges written_;
  // Where each block offset stands in written_, or -1.
  std::array<std::int16_t, GameBlockSize> slot_;
  static_assert(GameBlockSize <= 32767);
  // The map rows as the step found them, for the rows an edit of a cell set wrote; a single
  // byte written in such a row needs no entry of its own.
  std::array<std::uint8_t, MapRows * MapColumns> rowsBefore_;
  std::array<bool, MapRows> rowKept_{};
  bool rowsKept_ = false;
  // Where the cells written are noted, while a caller asks.
  CellMask* cellsWritten_ = nullptr;
};

}  // namespace mapedit
