// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mapedit {

// How a snapshot file may be packed. Zlib is the bare stream that SZX pages use inside a file;
// only Gzip and Bzip2 are whole files.
enum class Packing { None, Gzip, Bzip2, Zlib };

// More than any snapshot of the largest machine holds (64 RAM pages and every interface's
// memory, unpacked), and little enough to read at once: the cap on a plain input and on what a
// packed one unpacks to.
inline constexpr std::size_t SnapshotSizeCap = 4 << 20;

// What a name's last ending says: ".gz" or ".bz2", in any case.
Packing packingNamedBy(const std::string& name);
// The name without that ending: "game.z80.gz" gives "game.z80".
std::string withoutPackingEnding(const std::string& name);
// What a file's first bytes say.
Packing packingOf(const std::uint8_t* bytes, std::size_t size);
const char* packingLabel(Packing packing);

// Where packed bytes come from: fills up to `count` bytes, fewer only at the end.
using ByteSource = std::function<std::size_t(std::uint8_t* buffer, std::size_t count)>;

struct Unpacked {
  enum class Status { Whole, Damaged, TooLarge, Unavailable };
  Status status = Status::Whole;
  std::vector<std::uint8_t> bytes;
};
// Unpacks the stream, or streams one after another as gzip and bzip2 write them, piece by
// piece: it stops as soon as more than `limit` bytes would come out (or go in), and calls a
// stream that ends early, or anything after it that starts no other stream, damaged.
Unpacked unpack(Packing packing, const ByteSource& source, std::size_t limit);
// The same over bytes in memory.
Unpacked unpack(Packing packing, const std::vector<std::uint8_t>& bytes, std::size_t limit);

// Packed as gzip or bzip2 would, at their best. False where this build cannot.
bool pack(Packing packing, const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out);

}  // namespace mapedit
