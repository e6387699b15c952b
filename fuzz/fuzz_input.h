// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer input of one run: two bytes (little-endian) giving the number of key bytes
// (modulo 2,049, so that no run is long), the key bytes, then the snapshot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_drive.h"

namespace mapedit::fuzz {

inline constexpr std::size_t MaxFuzzKeys = 2048;

struct FuzzInput {
  Bytes keys;
  Bytes snapshot;
};

inline FuzzInput splitInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input;
  if (size < 2) return input;
  const std::size_t keyCount =
      std::min<std::size_t>((data[0] | (data[1] << 8)) % (MaxFuzzKeys + 1), size - 2);
  input.keys.assign(data + 2, data + 2 + keyCount);
  const std::size_t rest = std::min(size - 2 - keyCount, MaxSnapshotBytes);
  input.snapshot.assign(data + 2 + keyCount, data + 2 + keyCount + rest);
  return input;
}

inline Bytes joinInput(const Bytes& keys, const Bytes& snapshot) {
  const std::size_t keyCount = std::min(keys.size(), MaxFuzzKeys);
  Bytes out = {static_cast<std::uint8_t>(keyCount & 0xFF),
               static_cast<std::uint8_t>(keyCount >> 8)};
  out.insert(out.end(), keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keyCount));
  out.insert(out.end(), snapshot.begin(), snapshot.end());
  return out;
}

}  // namespace mapedit::fuzz
