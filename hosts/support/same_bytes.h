// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace mapedit {

// Whether two runs of `size` bytes are equal. WebAssembly's C library compares memory a byte
// at a time, so there it goes 32 bytes a step (by SIMD where the build has it); elsewhere the C
// library's own is the faster.
inline bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
#ifndef __EMSCRIPTEN__
  return std::memcmp(a, b, size) == 0;
#elif defined(__wasm_simd128__)
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    const v128_t low = wasm_v128_xor(wasm_v128_load(a + at), wasm_v128_load(b + at));
    const v128_t high = wasm_v128_xor(wasm_v128_load(a + at + 16), wasm_v128_load(b + at + 16));
    if (wasm_v128_any_true(wasm_v128_or(low, high))) return false;
  }
  for (; at < size; ++at)
    if (a[at] != b[at]) return false;
  return true;
#else
  const auto word = [](const std::uint8_t* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32)
    if (((word(a + at) ^ word(b + at)) | (word(a + at + 8) ^ word(b + at + 8)) |
         (word(a + at + 16) ^ word(b + at + 16)) | (word(a + at + 24) ^ word(b + at + 24))) != 0)
      return false;
  for (; at + 8 <= size; at += 8)
    if (word(a + at) != word(b + at)) return false;
  for (; at < size; ++at)
    if (a[at] != b[at]) return false;
  return true;
#endif
}

}  // namespace mapedit
