// SPDX-License-Identifier: GPL-3.0-or-later
// The block from a 48K SNA file, and a copy of that file, read afresh, with the block replaced.
#include "gamedata/snapshot.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "gamedata/input_file.h"
#include "gamedata/output_file.h"

namespace mapedit {

namespace {

// A 48K snapshot in the pieces it is moved in; the block is chunk 4 (index 3). The load
// stops after the block.
constexpr std::array<std::size_t, 6> ChunkSizes = {9219, 9219, 5138, 9219, 9219, 7165};
constexpr std::size_t BlockChunk = 3;
static_assert(ChunkSizes[BlockChunk] == GameBlockSize);

constexpr std::size_t SnapshotSize = 49179;
constexpr std::size_t BlockFileOffset = 23576;

// A 128K SNA file: the 48K one, then PC, the paging port, a TR-DOS flag and the five or six
// other RAM pages. The page paged in at 0xC000 comes third in the first 48K, even when it is
// page 2 and so there twice.
constexpr std::array<std::size_t, 2> Sna128Sizes = {131103, 147487};
constexpr std::size_t PagingPortOffset = SnapshotSize + 2;
constexpr std::size_t ThirdPageOffset = 27 + 2 * 0x4000;
constexpr std::size_t BlockPageOffset = BlockFileOffset - (27 + 0x4000);

bool is128kSize(std::size_t size) {
  return size == Sna128Sizes[0] || size == Sna128Sizes[1];
}

}  // namespace

void loadSna(FileLayer& files, const std::string& in, GameBlock& block) {
  InputFile input(files, in);
  // Each chunk lands on the block's first bytes, so only the last one stays. A short file is
  // no error: a read takes what is left and leaves the rest of the block as it was.
  for (std::size_t chunk = 0; chunk <= BlockChunk; ++chunk)
    input.read(block.bytes.data(), ChunkSizes[chunk]);
  input.close();
}

void saveSna(FileLayer& files, const std::string& in, const std::string& out,
             const GameBlock& block) {
  // The input first: without it nothing is touched.
  InputFile input(files, in);
  OutputFile output(files, out);
  output.create();

  // Every chunk is written in full whatever the read delivered; past the end of a short input
  // the chunk repeats what the buffer last held, zeros before the first read. The whole input
  // is read before anything is written, so that an output written in place may be the input.
  std::array<std::uint8_t, GameBlockSize> scratchBlock{};
  std::vector<std::uint8_t> snapshot;
  snapshot.reserve(SnapshotSize);
  std::size_t inputSize = 0;
  for (std::size_t chunk = 0; chunk < ChunkSizes.size(); ++chunk) {
    const std::size_t size = ChunkSizes[chunk];
    inputSize += input.read(scratchBlock.data(), size);
    const std::uint8_t* source = chunk == BlockChunk ? block.bytes.data() : scratchBlock.data();
    snapshot.insert(snapshot.end(), source, source + size);
  }
  // A 128K snapshot keeps the rest, and the block in both copies of page 2.
  // Not cleared first: a 48K input reads nothing into it, and its pages are never touched.
  const std::size_t restRoom = Sna128Sizes[1] - SnapshotSize + 1;
  const std::unique_ptr<std::uint8_t[]> rest(new std::uint8_t[restRoom]);
  const std::size_t restSize = input.read(rest.get(), restRoom);
  if (is128kSize(inputSize + restSize)) {
    snapshot.insert(snapshot.end(), rest.get(), rest.get() + restSize);
    if ((snapshot[PagingPortOffset] & 0x07) == 2)
      std::copy(block.bytes.begin(), block.bytes.end(),
                snapshot.begin() + ThirdPageOffset + BlockPageOffset);
  }
  input.close();

  std::size_t at = 0;
  for (std::size_t size : ChunkSizes) {
    output.write(snapshot.data() + at, size);
    at += size;
  }
  if (at < snapshot.size()) output.write(snapshot.data() + at, snapshot.size() - at);
  output.commit();
}

}  // namespace mapedit
