// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapedit {

// Base64 text, white space ignored; nothing when it is no base64.
std::optional<std::vector<std::uint8_t>> base64Bytes(std::string_view text);

// Unpacks a zlib or gzip stream of exactly `size` bytes, with nothing after it; what is wrong
// with it otherwise.
struct Unpacked {
  std::vector<std::uint8_t> bytes;
  std::string error;
};
Unpacked unpackLayer(const std::vector<std::uint8_t>& packed, bool gzip, std::size_t size);

}  // namespace mapedit
