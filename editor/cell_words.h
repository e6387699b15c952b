// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bit x set for each of the 64 bytes of a map row that differs between a and b.
inline std::uint64_t differingCells(const std::uint8_t* a, const std::uint8_t* b) {
#if defined(__SSE2__)
  std::uint64_t same = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
    same |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))}
            << (16 * k);
  }
  return ~same;
#else
  std::uint64_t same = 0;
  for (int k = 0; k < 8; ++k)
    same |= std::uint64_t{sameBytes(loadCells(a + 8 * k), loadCells(b + 8 * k))} << (8 * k);
  return ~same;
#endif
}

}  // namespace mapedit
