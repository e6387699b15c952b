// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer input of one run: two bytes (little-endian) giving the number of key bytes
// (modulo 2,049, so that no run is long), a byte choosing the input's name (modulo the number
// of InputNames), the key bytes, then the snapshot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_drive.h"

namespace mapedit::fuzz {

inline constexpr std::size_t MaxFuzzKeys = 2048;

inline constexpr std::size_t HeadSize = 3;
// Room for the larger 128K SNA size, which random lengths stop short of.
inline constexpr std::size_t MaxInputSnapshotBytes = std::max(MaxSnapshotBytes, Sna128Sizes[1]);

struct FuzzInput {
  Bytes keys;
  Bytes snapshot;
  std::string name = InputName;
};

inline FuzzInput splitInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input;
  if (size < HeadSize) return input;
  const std::size_t keyCount =
      std::min<std::size_t>((data[0] | (data[1] << 8)) % (MaxFuzzKeys + 1), size - HeadSize);
  input.name = InputNames[data[2] % std::size(InputNames)];
  input.keys.assign(data + HeadSize, data + HeadSize + keyCount);
  const std::size_t rest = std::min(size - HeadSize - keyCount, MaxInputSnapshotBytes);
  input.snapshot.assign(data + HeadSize + keyCount, data + HeadSize + keyCount + rest);
  return input;
}

inline Bytes joinInput(const Bytes& keys, const Bytes& snapshot, const std::string& name) {
  const std::size_t keyCount = std::min(keys.size(), MaxFuzzKeys);
  std::uint8_t nameIndex = 0;
  for (std::size_t i = 0; i < std::size(InputNames); ++i)
    if (name == InputNames[i]) nameIndex = static_cast<std::uint8_t>(i);
  Bytes out = {static_cast<std::uint8_t>(keyCount & 0xFF), static_cast<std::uint8_t>(keyCount >> 8),
               nameIndex};
  out.insert(out.end(), keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keyCount));
  out.insert(out.end(), snapshot.begin(), snapshot.end());
  return out;
}

}  // namespace mapedit::fuzz
