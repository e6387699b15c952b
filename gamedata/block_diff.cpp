// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/block_diff.h"

#include <array>

#include "gamedata/tables.h"

namespace mapedit {

namespace {

// Compares two snapshots in two passes that fill one SnapshotDiff. The first pass works on the
// game blocks and turns changed bytes into map cells, characters or leftover address ranges. The
// second compares the RAM pages and leaves out the part of a page that the first pass covers. Both
// passes walk addresses upwards, because the range builder joins a byte only to the last range.
constexpr unsigned BlockAddress = 0x9BFD;
constexpr std::size_t BlockPageOffset = BlockAddress - 0x8000;

// The bytes whose changes are told as cells and characters; the rest are warnings.
constexpr std::array<std::size_t, 4> PositionTables = {PosXOffset, PosYOffset, Pos2XOffset,
                                                       Pos2YOffset};

// Everything from MapBlockOffset on counts as map; below it, only the CharacterCount bytes of each
// position table do.
bool toldAsChange(std::size_t offset) {
  if (offset >= MapBlockOffset) return true;
  for (std::size_t table : PositionTables)
    if (offset >= table && offset < table + CharacterCount) return true;
  return false;
}

// Memory order for a 48K machine, then the pages only 128K machines have.
constexpr std::array<int, RamPageCount> PageOrder = {5, 2, 0, 1, 3, 4, 6, 7};

unsigned pageAddress(int page) {
  return page == 5 ? 0x4000 : page == 2 ? 0x8000 : 0xC000;
}

// Adds byte `address` to the ranges, joining it to the last one when it follows on.
void addByte(std::vector<AddressRange>& ranges, unsigned address) {
  // Needs ascending addresses: 0x9C00, 0x9C01, 0x9C05 give the ranges 0x9C00-0x9C01 and
  // 0x9C05-0x9C05.
  if (!ranges.empty() && ranges.back().last + 1 == address)
    ranges.back().last = address;
  else
    ranges.push_back({address, address});
}

CellLook lookOf(const GameBlock& block, int x, int y) {
  CellLook look;
  look.byte = block.bytes[mapCellOffset(x, y)];
  // Icons count from 1, so terrain bits of 0 mean icon 1.
  const int icon = (look.byte & TerrainMask) + 1;
  look.terrain = terrainName(icon);
  look.name = look.terrain;
  if (isStrongholdIcon(icon)) {
    const int character = characterRecordedAt(block, x, y);
    if (character != NoCharacter) {
      look.name += " of ";
      look.name += placeNameOf(character);
    }
  }
  look.tunnel = (look.byte & TunnelMark) != 0;
  look.mist = (look.byte & MistMark) != 0;
  return look;
}

// Characters count from 1; passing 0 would index before the table.
CharacterPlace placeOf(const GameBlock& block, int character) {
  const auto at = [&](std::size_t table) {
    return block.bytes[table + static_cast<std::size_t>(character - 1)];
  };
  return {at(PosXOffset), at(PosYOffset), at(Pos2XOffset), at(Pos2YOffset)};
}

void diffBlocks(const GameBlock& before, const GameBlock& after, SnapshotDiff& diff) {
  diff.blocksEqual = before.bytes == after.bytes;
  // The lists stay empty for equal blocks.
  if (diff.blocksEqual) return;
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x)
      if (before.bytes[mapCellOffset(x, y)] != after.bytes[mapCellOffset(x, y)])
        diff.cells.push_back({x - 1, y - 1, lookOf(before, x, y), lookOf(after, x, y)});
  for (int c = 1; c <= CharacterCount; ++c) {
    const CharacterPlace from = placeOf(before, c), to = placeOf(after, c);
    // A change in any one of the four coordinates reports the character once, with both positions.
    if (from == to) continue;
    std::string name(characterName(c));
    name += raceTitle(raceLetterOf(c));
    diff.characters.push_back({c, std::move(name), from, to});
  }
  // A changed byte that is told elsewhere is skipped, so it splits a range just as an unchanged
  // byte does.
  for (std::size_t k = 0; k < GameBlockSize; ++k)
    if (before.bytes[k] != after.bytes[k] && !toldAsChange(k))
      addByte(diff.blockRanges, BlockAddress + static_cast<unsigned>(k));
}

void diffPages(const SnapshotMemory& before, const SnapshotMemory& after, SnapshotDiff& diff) {
  diff.oldPagesUnread = before.pagesUnread;
  diff.newPagesUnread = after.pagesUnread;
  // Both notes are stored first; one unread side is enough to skip every page comparison.
  if (!before.pagesUnread.empty() || !after.pagesUnread.empty()) return;
  for (int page : PageOrder) {
    const auto& a = before.pages[static_cast<std::size_t>(page)];
    const auto& b = after.pages[static_cast<std::size_t>(page)];
    if (a.empty() != b.empty())
      (a.empty() ? diff.pagesOnlyInNew : diff.pagesOnlyInOld).push_back(page);
    if (a.empty() || b.empty()) continue;
    // Each file's block was compared by the editor's rules, wherever its page is.
    const bool blockPage = page == before.blockPage || page == after.blockPage;
    // A page that holds the block in either file is compared only below offset 0x1BFD (0x9BFD -
    // 0x8000).
    const std::size_t end = blockPage ? BlockPageOffset : RamPageSize;
    // Starts afresh for each page; otherwise a change at 0x7FFF in page 5 would join one at 0x8000
    // in page 2.
    std::vector<AddressRange> ranges;
    for (std::size_t k = 0; k < end; ++k)
      if (a[k] != b[k]) addByte(ranges, pageAddress(page) + static_cast<unsigned>(k));
    for (const AddressRange& range : ranges) diff.ramRanges.push_back({page, range});
  }
}

}  // namespace

CellLook cellLookOf(const GameBlock& block, int x, int y) {
  return lookOf(block, x, y);
}

CharacterPlace characterPlaceOf(const GameBlock& block, int character) {
  return placeOf(block, character);
}

// Each unread note adds 1 and each range or page 1; changed cells and characters are not warnings.
std::size_t SnapshotDiff::warningCount() const {
  return blockRanges.size() + !oldPagesUnread.empty() + !newPagesUnread.empty() +
         pagesOnlyInOld.size() + pagesOnlyInNew.size() + ramRanges.size();
}

SnapshotDiff diffSnapshots(const SnapshotMemory& before, const SnapshotMemory& after) {
  SnapshotDiff diff;
  diffBlocks(before.block, after.block, diff);
  diffPages(before, after, diff);
  return diff;
}

}  // namespace mapedit
