// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace mapedit {

// Eight map cells in one word, the first cell in the lowest byte, so that a row of cells is
// edited eight at a time.
inline constexpr std::uint64_t EachByte = 0x0101010101010101;

inline std::uint64_t loadCells(const std::uint8_t* at) {
  std::uint64_t eight;
  std::memcpy(&eight, at, sizeof eight);
  if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
  return eight;
}

inline void storeCells(std::uint8_t* at, std::uint64_t eight) {
  if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
  std::memcpy(at, &eight, sizeof eight);
}

// 0xFF in each byte that is the same in both words, 0 in the others.
inline std::uint64_t sameByteMask(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t differ = a ^ b;
  // The top bit of each byte that is not zero; adding 0x7F to the low seven bits never
  // carries into the next byte.
  const std::uint64_t nonZero = (((differ & (0x7F * EachByte)) + 0x7F * EachByte) | differ);
  return ((~nonZero & (0x80 * EachByte)) >> 7) * 0xFF;
}

// Bit i set for each byte i that is the same in both words.
inline std::uint8_t sameBytes(std::uint64_t a, std::uint64_t b) {
  // Gathers one bit of each byte into one byte, the first byte's lowest.
  return static_cast<std::uint8_t>(((sameByteMask(a, b) & EachByte) * 0x0102040810204080) >> 56);
}

// 0xFF in each byte i whose bit i is set.
inline std::uint64_t spreadBits(std::uint8_t bits) {
  const std::uint64_t one = (bits * EachByte) & 0x8040201008040201;
  const std::uint64_t top = (one + 0x7F * EachByte) & (0x80 * EachByte);
  return (top >> 7) * 0xFF;
}

}  // namespace mapedit
