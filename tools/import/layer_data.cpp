// SPDX-License-Identifier: GPL-3.0-or-later
// The one file of the import that uses zlib: Tiled packs its layers as zlib or gzip streams.
#include "tools/import/layer_data.h"

#include <zlib.h>

#include <array>

namespace mapedit {

namespace {

// Built at compile time; -1 marks the bytes outside the alphabet. The index has to go through
// unsigned char, or bytes from 0x80 up could become negative.
constexpr std::array<std::int8_t, 256> Base64Values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  constexpr std::string_view Alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < Alphabet.size(); ++i)
    values[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}();

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> base64Bytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0;
  std::size_t padding = 0;
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = Base64Values[static_cast<unsigned char>(c)];
    // Nothing but padding after padding.
    if (value < 0 || padding > 0) return std::nullopt;
    // Four characters of 6 bits make 24 bits, which are three bytes.
    bits = (bits << 6) | static_cast<unsigned>(value);
    if (++count == 4) {
      bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
      bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
      bytes.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A single character left over holds only 6 bits, too few for a byte. Padding may be left out,
  // but if it is there it must fill the group: "TQ" and "TQ==" both pass, "TQ=" does not.
  if (count == 1 || padding > 2 || (padding > 0 && (count + padding) % 4 != 0)) return std::nullopt;
  // Two characters hold 12 bits, of which the last 4 are dropped: "TQ" is 19 and 16, so 1232, and
  // shifted by 4 gives 77.
  if (count == 2) bytes.push_back(static_cast<std::uint8_t>(bits >> 4));
  if (count == 3) {
    bytes.push_back(static_cast<std::uint8_t>(bits >> 10));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return bytes;
}

Unpacked unpackLayer(const std::vector<std::uint8_t>& packed, bool gzip, std::size_t size) {
  Unpacked result;
  z_stream stream{};
  // 15 bits of window; 16 more for a gzip header and nothing else.
  if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) {
    result.error = "out of memory";
    return result;
  }
  // One byte more than the layer, so that a stream that goes on is seen to.
  result.bytes.resize(size + 1);
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = result.bytes.data();
  stream.avail_out = static_cast<uInt>(result.bytes.size());
  const int status = inflate(&stream, Z_FINISH);
  const std::size_t got = result.bytes.size() - stream.avail_out;
  const bool trailing = stream.avail_in != 0;
  inflateEnd(&stream);
  if (status == Z_STREAM_END && got == size && !trailing) {
    result.bytes.resize(size);
  } else if (status == Z_STREAM_END && got == size) {
    // A second gzip member, or anything else: none of Tiled's.
    result.error = std::string("bytes follow the end of its ") + (gzip ? "gzip" : "zlib") + " data";
  } else if (status == Z_STREAM_END || got > size) {
    result.error = "its data unpack to " + std::string(got > size ? "more" : "fewer") +
                   " bytes than 64 x 96 tiles take";
  } else {
    result.error =
        std::string("its ") + (gzip ? "gzip" : "zlib") + " data are damaged or cut short";
  }
  if (!result.error.empty()) result.bytes.clear();
  return result;
}

}  // namespace mapedit
