// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mapedit {

// Copies and fills of a row of pixels, most of them a few bytes long. In WebAssembly a
// memory.copy or memory.fill is a call into the browser that costs more than a short row
// moved a word at a time; elsewhere the C library's own are the faster.
#ifdef __EMSCRIPTEN__
inline constexpr std::size_t LongRow = 64;

// no_builtin keeps the compiler from making the loops memcpy and memset again.
[[clang::no_builtin("memcpy", "memset")]] inline void copyRow(std::uint8_t* to,
                                                              const std::uint8_t* from,
                                                              std::size_t size) {
  if (size >= LongRow) {
    std::memcpy(to, from, size);
    return;
  }
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    __builtin_memcpy_inline(&word, from + at, sizeof word);
    __builtin_memcpy_inline(to + at, &word, sizeof word);
  }
  for (; at < size; ++at) to[at] = from[at];
}

[[clang::no_builtin("memcpy", "memset")]] inline void fillRow(std::uint8_t* to, std::uint8_t value,
                                                              std::size_t size) {
  if (size >= LongRow) {
    std::memset(to, value, size);
    return;
  }
  const std::uint64_t word = value * std::uint64_t{0x0101010101010101};
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) __builtin_memcpy_inline(to + at, &word, sizeof word);
  for (; at < size; ++at) to[at] = value;
}
#else
inline void copyRow(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
  std::memcpy(to, from, size);
}

inline void fillRow(std::uint8_t* to, std::uint8_t value, std::size_t size) {
  std::memset(to, value, size);
}
#endif

}  // namespace mapedit
