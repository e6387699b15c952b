// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace mapedit {

// Pictures 10 pixels wide that Graphics::putPieces draws side by side in whole pixel rows:
// row r of a piece is the 10 bytes at piece + PieceSlot * r, followed by 6 zero bytes, and
// the 16 bytes before row 0 are readable and end in 6 zeros, as are the 16 after the last
// row: a piece moved along is read from beside it rather than shifted. Eight of them make 80
// pixels, five slots.
inline constexpr int PieceWidth = 10;
inline constexpr std::size_t PieceSlot = 16;
inline constexpr std::size_t PieceRowPitch = 640;

// The ways rows of pieces are put, widest stores last. The portable one is plain 16-byte
// vectors, which every target has (SSE2 on x86-64, SIMD128 or words in the page); the others
// are x86-64 only and need the CPU's support.
enum class RowPath { Portable, Avx2, Avx512 };

// Where the pieces of a run of bands come from, by the cell bytes of each band: piece k of band
// b is first[c[2k]] + second[c[2k + 1]] where `second` is given, else first[c[k]], with c =
// cells + b * cellPitch. The paths look the pieces up as they go, eight at a time.
struct PieceSource {
  const std::uint8_t* const* first = nullptr;
  const std::size_t* second = nullptr;
  const std::uint8_t* cells = nullptr;
  std::size_t cellPitch = 0;

  const std::uint8_t* piece(int band, int k) const {
    const std::uint8_t* c = cells + static_cast<std::size_t>(band) * cellPitch;
    return second ? first[c[2 * k]] + second[c[2 * k + 1]] : first[c[k]];
  }
};

// Puts `bands` bands of `height` pixel rows, one under the other, each of 8 * `groups` pieces
// side by side, at `target`, pixel rows PieceRowPitch bytes apart.
using PutPieceRows = void (*)(std::uint8_t* target, const PieceSource& source, int groups,
                              int bands, int height);

PutPieceRows pieceRowsOf(RowPath path);

// Every path this CPU runs, narrowest first.
std::vector<RowPath> rowPathsHere();

// The widest path this CPU runs, chosen once; MAPEDIT_CPU=portable, sse2 (the same), avx2 or
// avx512 narrows it (a measure of a CPU without the wider stores), never widens it.
RowPath chosenRowPath();

std::string_view rowPathName(RowPath path);
std::optional<RowPath> rowPathNamed(std::string_view name);

}  // namespace mapedit
