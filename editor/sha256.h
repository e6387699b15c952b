// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mapedit {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 (FIPS 180-4), for keys that must not collide by chance; no library the program
// links offers one.
class Sha256 {
 public:
  Sha256();
  void add(const void* bytes, std::size_t count);
  Sha256Digest finish();

 private:
  void block(const std::uint8_t* bytes);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t length_ = 0;
};

Sha256Digest sha256(const void* bytes, std::size_t count);
// Lower-case hexadecimal.
std::string hexOf(const Sha256Digest& digest);

}  // namespace mapedit
