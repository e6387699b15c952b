// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/piece_rows.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

// The wider paths are x86-64 code in functions of their own target, picked at run time, so
// that one build runs on every x86-64 CPU and still stores as wide as the one it runs on.
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__) && defined(__GNUC__)
#define MAPEDIT_WIDE_ROWS 1
#include <immintrin.h>
// glibc has asked the CPU at start-up; asking again costs several microseconds a question in a
// virtual machine, at every start. (Its header is C that GCC takes as C++ and clang does not.)
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define MAPEDIT_CPU_HAS(feature, name) CPU_FEATURE_ACTIVE(feature)
#else
#define MAPEDIT_CPU_HAS(feature, name) __builtin_cpu_supports(name)
#endif
#endif

namespace mapedit {

namespace {

using Eight = std::array<const std::uint8_t*, 8>;
constexpr std::size_t GroupWidth = 8 * PieceWidth;

// Eight cell bytes read as one word: byte k of it, whatever the machine's byte order.
[[gnu::always_inline]] inline std::uint64_t cellWord(const std::uint8_t* cells) {
  std::uint64_t word;
  std::memcpy(&word, cells, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}
[[gnu::always_inline]] inline std::size_t byteOf(std::uint64_t word, std::size_t k) {
  return (word >> (8 * k)) & 0xFF;
}

// The addresses of group g's pieces as locals, which the stores cannot change: they stay in
// registers for all the group's rows. The cells come in as words, not byte by byte: looking
// the pieces up is what the rows wait on most.
[[gnu::always_inline]] inline Eight eightOf(const PieceSource& source, const std::uint8_t* cells,
                                            int g) {
  Eight eight;
  if (source.second) {
    const std::uint64_t words[2] = {cellWord(cells + 16 * g), cellWord(cells + 16 * g + 8)};
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 8; ++k) {
      const std::uint64_t word = words[k / 4];
      eight[k] =
          source.first[byteOf(word, 2 * (k % 4))] + source.second[byteOf(word, 2 * (k % 4) + 1)];
    }
  } else {
    const std::uint64_t word = cellWord(cells + 8 * g);
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 8; ++k) eight[k] = source.first[byteOf(word, k)];
  }
  return eight;
}

// 16 pixels, in page order whatever the machine's byte order.
using Pixels16 = std::uint8_t __attribute__((vector_size(16)));
static_assert(sizeof(Pixels16) == PieceSlot);

// The pixels moved Count places along, zeros coming in behind them.
template <int Count>
Pixels16 movedUp(Pixels16 pixels) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return __builtin_shufflevector(Pixels16{}, pixels, (I < Count ? 0 : 16 + I - Count)...);
  }
  (std::make_index_sequence<16>());
}
template <int Count>
Pixels16 movedDown(Pixels16 pixels) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return __builtin_shufflevector(pixels, Pixels16{}, (I + Count < 16 ? I + Count : 16)...);
  }
  (std::make_index_sequence<16>());
}

Pixels16 load16(const std::uint8_t* at) {
  Pixels16 pixels;
  std::memcpy(&pixels, at, sizeof pixels);
  return pixels;
}
void store16(std::uint8_t* at, Pixels16 pixels) {
  std::memcpy(at, &pixels, sizeof pixels);
}

// One pixel row of eight pieces, 80 bytes, in five 16-byte stores: the zeros after a piece's
// 10 bytes let the next piece in with a plain OR. Every wider path builds the same five words,
// for two or four rows at once, and only stores them wider.
[[gnu::always_inline]] inline void putRow(std::uint8_t* target, const Eight& pieces,
                                          std::size_t at) {
  // Moved up by up to 6, a piece's row is read 6 bytes early, the zeros before it coming in.
  const Pixels16 p0 = load16(pieces[0] + at), p1 = load16(pieces[1] + at),
                 p2Up4 = load16(pieces[2] + at - 4), p3 = load16(pieces[3] + at),
                 p4 = load16(pieces[4] + at), p5Up2 = load16(pieces[5] + at - 2),
                 p6 = load16(pieces[6] + at), p7Up6 = load16(pieces[7] + at - 6);
  store16(target, p0 | movedUp<10>(p1));
  store16(target + 16, movedDown<6>(p1) | p2Up4 | movedUp<14>(p3));
  store16(target + 32, movedDown<2>(p3) | movedUp<8>(p4));
  store16(target + 48, movedDown<8>(p4) | p5Up2 | movedUp<12>(p6));
  store16(target + 64, movedDown<4>(p6) | p7Up6);
}

// Height 0: `height` rows, known only as the path runs.
template <int Height>
void putRowsPortableOf(std::uint8_t* target, const PieceSource& source, int groups, int bands,
                       int rows) {
  const int height = Height ? Height : rows;
  for (int b = 0; b < bands; ++b, target += static_cast<std::size_t>(height) * PieceRowPitch) {
    const std::uint8_t* cells = source.cells + static_cast<std::size_t>(b) * source.cellPitch;
    std::uint8_t* at = target;
    for (int g = 0; g < groups; ++g, at += GroupWidth) {
      const Eight eight = eightOf(source, cells, g);
      for (int r = 0; r < height; ++r)
        putRow(at + r * PieceRowPitch, eight, static_cast<std::size_t>(r) * PieceSlot);
    }
  }
}

void putRowsPortable(std::uint8_t* target, const PieceSource& source, int groups, int bands,
                     int height) {
  // The heights of the two map views, their rows unrolled.
  if (height == 5) return putRowsPortableOf<5>(target, source, groups, bands, height);
  if (height == 10) return putRowsPortableOf<10>(target, source, groups, bands, height);
  putRowsPortableOf<0>(target, source, groups, bands, height);
}

#ifdef MAPEDIT_WIDE_ROWS

// Lambdas do not take their function's target: the loads and stores are named here.
#define MAPEDIT_AVX2 gnu::target("avx2"), gnu::always_inline
#define MAPEDIT_AVX512 gnu::target("avx512f,avx512bw"), gnu::always_inline

[[MAPEDIT_AVX2]] inline __m256i load32(const std::uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
[[MAPEDIT_AVX2]] inline void store32(std::uint8_t* at, __m256i pixels) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), pixels);
}
[[MAPEDIT_AVX2]] inline void store16(std::uint8_t* at, __m128i pixels) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
}

// Two pixel rows at once: a 32-byte load takes rows r and r + 1 of a piece, the byte shifts
// work in each 16-byte half alone, and each row's four first words are put together in two
// 32-byte stores.
[[MAPEDIT_AVX2]] inline void putTwoRows(std::uint8_t* target, const Eight& pieces, std::size_t at) {
  const __m256i p0 = load32(pieces[0] + at), p1 = load32(pieces[1] + at),
                p2Up4 = load32(pieces[2] + at - 4), p3 = load32(pieces[3] + at),
                p4 = load32(pieces[4] + at), p5Up2 = load32(pieces[5] + at - 2),
                p6 = load32(pieces[6] + at), p7Up6 = load32(pieces[7] + at - 6);
  const __m256i w0 = p0 | _mm256_bslli_epi128(p1, 10);
  const __m256i w1 = _mm256_bsrli_epi128(p1, 6) | p2Up4 | _mm256_bslli_epi128(p3, 14);
  const __m256i w2 = _mm256_bsrli_epi128(p3, 2) | _mm256_bslli_epi128(p4, 8);
  const __m256i w3 = _mm256_bsrli_epi128(p4, 8) | p5Up2 | _mm256_bslli_epi128(p6, 12);
  const __m256i w4 = _mm256_bsrli_epi128(p6, 4) | p7Up6;
  std::uint8_t* next = target + PieceRowPitch;
  store32(target, _mm256_permute2x128_si256(w0, w1, 0x20));
  store32(target + 32, _mm256_permute2x128_si256(w2, w3, 0x20));
  store16(target + 64, _mm256_castsi256_si128(w4));
  store32(next, _mm256_permute2x128_si256(w0, w1, 0x31));
  store32(next + 32, _mm256_permute2x128_si256(w2, w3, 0x31));
  store16(next + 64, _mm256_extracti128_si256(w4, 1));
}

// Height 0: `height` rows, known only as the path runs.
template <int Height>
[[gnu::target("avx2")]] void putRowsAvx2Of(std::uint8_t* target, const PieceSource& source,
                                           int groups, int bands, int rows) {
  const int height = Height ? Height : rows;
  for (int b = 0; b < bands; ++b, target += static_cast<std::size_t>(height) * PieceRowPitch) {
    const std::uint8_t* cells = source.cells + static_cast<std::size_t>(b) * source.cellPitch;
    std::uint8_t* at = target;
    for (int g = 0; g < groups; ++g, at += GroupWidth) {
      const Eight eight = eightOf(source, cells, g);
      int r = 0;
      for (; r + 2 <= height; r += 2)
        putTwoRows(at + r * PieceRowPitch, eight, static_cast<std::size_t>(r) * PieceSlot);
      if (r < height)
        putRow(at + r * PieceRowPitch, eight, static_cast<std::size_t>(r) * PieceSlot);
    }
  }
}

[[gnu::target("avx2")]] void putRowsAvx2(std::uint8_t* target, const PieceSource& source,
                                         int groups, int bands, int height) {
  // The heights of the two map views, their rows unrolled.
  if (height == 5) return putRowsAvx2Of<5>(target, source, groups, bands, height);
  if (height == 10) return putRowsAvx2Of<10>(target, source, groups, bands, height);
  putRowsAvx2Of<0>(target, source, groups, bands, height);
}

// GCC 12's AVX-512 shuffles and extracts start from a deliberately undefined register, which
// it then warns of as its own uninitialised variable.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Four pixel rows at once, a 16-byte quarter of a register each, composed as the AVX2 path
// composes two (the byte shifts work in each quarter alone); the quarters are then turned round
// so that each row's four first words go out as one 64-byte store.
[[MAPEDIT_AVX512]] inline __m512i load64(const std::uint8_t* at) {
  return _mm512_loadu_si512(at);
}

[[MAPEDIT_AVX512]] inline void putFourRows(std::uint8_t* target, const Eight& pieces,
                                           std::size_t at) {
  const __m512i p0 = load64(pieces[0] + at), p1 = load64(pieces[1] + at),
                p2Up4 = load64(pieces[2] + at - 4), p3 = load64(pieces[3] + at),
                p4 = load64(pieces[4] + at), p5Up2 = load64(pieces[5] + at - 2),
                p6 = load64(pieces[6] + at), p7Up6 = load64(pieces[7] + at - 6);
  const __m512i w0 = p0 | _mm512_bslli_epi128(p1, 10);
  const __m512i w1 = _mm512_ternarylogic_epi64(_mm512_bsrli_epi128(p1, 6), p2Up4,
                                               _mm512_bslli_epi128(p3, 14), 0xFE);
  const __m512i w2 = _mm512_bsrli_epi128(p3, 2) | _mm512_bslli_epi128(p4, 8);
  const __m512i w3 = _mm512_ternarylogic_epi64(_mm512_bsrli_epi128(p4, 8), p5Up2,
                                               _mm512_bslli_epi128(p6, 12), 0xFE);
  const __m512i w4 = _mm512_bsrli_epi128(p6, 4) | p7Up6;
  // Quarters 0, 1 of w0 and w1, then 2, 3; the same of w2 and w3.
  const __m512i low01 = _mm512_shuffle_i64x2(w0, w1, 0x44);
  const __m512i high01 = _mm512_shuffle_i64x2(w0, w1, 0xEE);
  const __m512i low23 = _mm512_shuffle_i64x2(w2, w3, 0x44);
  const __m512i high23 = _mm512_shuffle_i64x2(w2, w3, 0xEE);
  std::uint8_t* const rows[4] = {target, target + PieceRowPitch, target + 2 * PieceRowPitch,
                                 target + 3 * PieceRowPitch};
  _mm512_storeu_si512(rows[0], _mm512_shuffle_i64x2(low01, low23, 0x88));
  _mm512_storeu_si512(rows[1], _mm512_shuffle_i64x2(low01, low23, 0xDD));
  _mm512_storeu_si512(rows[2], _mm512_shuffle_i64x2(high01, high23, 0x88));
  _mm512_storeu_si512(rows[3], _mm512_shuffle_i64x2(high01, high23, 0xDD));
  store16(rows[0] + 64, _mm512_castsi512_si128(w4));
  store16(rows[1] + 64, _mm512_extracti32x4_epi32(w4, 1));
  store16(rows[2] + 64, _mm512_extracti32x4_epi32(w4, 2));
  store16(rows[3] + 64, _mm512_extracti32x4_epi32(w4, 3));
}

// Height 0: `height` rows, known only as the path runs.
template <int Height>
[[gnu::target("avx512f,avx512bw")]] void putRowsAvx512Of(std::uint8_t* target,
                                                         const PieceSource& source, int groups,
                                                         int bands, int rows) {
  const int height = Height ? Height : rows;
  for (int b = 0; b < bands; ++b, target += static_cast<std::size_t>(height) * PieceRowPitch) {
    const std::uint8_t* cells = source.cells + static_cast<std::size_t>(b) * source.cellPitch;
    std::uint8_t* at = target;
    for (int g = 0; g < groups; ++g, at += GroupWidth) {
      const Eight eight = eightOf(source, cells, g);
      int r = 0;
      for (; r + 4 <= height; r += 4)
        putFourRows(at + r * PieceRowPitch, eight, static_cast<std::size_t>(r) * PieceSlot);
      if (r + 2 <= height) {
        putTwoRows(at + r * PieceRowPitch, eight, static_cast<std::size_t>(r) * PieceSlot);
        r += 2;
      }
      if (r < height)
        putRow(at + r * PieceRowPitch, eight, static_cast<std::size_t>(r) * PieceSlot);
    }
  }
}

[[gnu::target("avx512f,avx512bw")]] void putRowsAvx512(std::uint8_t* target,
                                                       const PieceSource& source, int groups,
                                                       int bands, int height) {
  // The heights of the two map views, their rows unrolled.
  if (height == 5) return putRowsAvx512Of<5>(target, source, groups, bands, height);
  if (height == 10) return putRowsAvx512Of<10>(target, source, groups, bands, height);
  putRowsAvx512Of<0>(target, source, groups, bands, height);
}

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#undef MAPEDIT_AVX2
#undef MAPEDIT_AVX512

#endif

struct PathRow {
  RowPath path;
  std::string_view name;
  PutPieceRows put;
};

constexpr PathRow Paths[] = {
    {RowPath::Portable, "portable", putRowsPortable},
#ifdef MAPEDIT_WIDE_ROWS
    {RowPath::Avx2, "avx2", putRowsAvx2},
    {RowPath::Avx512, "avx512", putRowsAvx512},
#endif
};

const PathRow* rowOf(RowPath path) {
  for (const PathRow& row : Paths)
    if (row.path == path) return &row;
  return nullptr;
}

}  // namespace

PutPieceRows pieceRowsOf(RowPath path) {
  const PathRow* row = rowOf(path);
  return row ? row->put : putRowsPortable;
}

std::vector<RowPath> rowPathsHere() {
  std::vector<RowPath> paths{RowPath::Portable};
#ifdef MAPEDIT_WIDE_ROWS
  const bool avx2 = MAPEDIT_CPU_HAS(AVX2, "avx2");
  if (avx2) paths.push_back(RowPath::Avx2);
  if (avx2 && MAPEDIT_CPU_HAS(AVX512F, "avx512f") && MAPEDIT_CPU_HAS(AVX512BW, "avx512bw"))
    paths.push_back(RowPath::Avx512);
#endif
  return paths;
}

RowPath chosenRowPath() {
  static const RowPath chosen = [] {
    RowPath widest = rowPathsHere().back();
    if (const char* asked = std::getenv("MAPEDIT_CPU"))
      if (const auto named = rowPathNamed(asked); named && *named < widest) widest = *named;
    return widest;
  }();
  return chosen;
}

std::string_view rowPathName(RowPath path) {
  const PathRow* row = rowOf(path);
  return row ? row->name : "portable";
}

std::optional<RowPath> rowPathNamed(std::string_view name) {
  if (name == "sse2") return RowPath::Portable;
  for (const PathRow& row : Paths)
    if (row.name == name) return row.path;
  return std::nullopt;
}

}  // namespace mapedit
