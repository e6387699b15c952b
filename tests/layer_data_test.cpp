// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/import/layer_data.h"

namespace mapedit {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

// Four characters carry three bytes. Without padding, "QUI" still holds 18 bits, enough for two
// bytes, while a lone "Q" has 6 bits and gives none. Empty text is a valid result of no bytes,
// distinct from a refusal.
TEST(LayerData, Base64AsTiledWritesItAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QUJD", "ABC"},
      {"QUJD\n   QUJD  ", "ABCABC"},  // Tiled's indentation
      {"QUI", "AB"},                  // padding left out
      {"Q", std::nullopt},
      {"QQ=", std::nullopt},
      {"QQ===", std::nullopt},
      {"QQ==QUJD", std::nullopt},  // nothing after the padding
      {"QU*D", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = base64Bytes(c.text);
    // Stops the test on a mismatch, so that below a result in hand means an expected value is
    // there to read.
    ASSERT_EQ(got.has_value(), c.bytes.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(*got, bytesOf(*c.bytes)) << c.text;
    }
  }
}

// Packs in a single call, with the wrapper chosen by the window bits: 15 gives a zlib stream, and
// 16 more gives a gzip one.
std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& bytes, bool gzip) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
  // The bound depends on the stream's settings, so it is asked for after the init. Room for the
  // whole result lets one deflate with Z_FINISH reach the end.
  std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // What is left in avail_out was never written, so it is cut off; otherwise it would count as
  // bytes after the stream.
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  return out;
}

TEST(LayerData, UnpacksExactlyTheLayerAndRefusesTheRest) {
  // 24,576 bytes: 64 by 96 cells of four bytes each.
  constexpr std::size_t Layer = 64 * 96 * 4;
  const std::vector<std::uint8_t> layer(Layer, 7);
  for (bool gzip : {false, true}) {
    SCOPED_TRACE(gzip ? "gzip" : "zlib");
    const Unpacked whole = unpackLayer(packed(layer, gzip), gzip, Layer);
    EXPECT_EQ(whole.error, "");
    EXPECT_EQ(whole.bytes, layer);
    // A bomb stops one byte past the layer.
    EXPECT_NE(unpackLayer(packed(std::vector<std::uint8_t>(16 << 20), gzip), gzip, Layer).error,
              "");
    // One cell short: the stream itself is whole, but it unpacks to 24,572 bytes.
    EXPECT_NE(unpackLayer(packed(std::vector<std::uint8_t>(Layer - 4), gzip), gzip, Layer).error,
              "");
    std::vector<std::uint8_t> cut = packed(layer, gzip);
    // Half the stream lacks its end and its checksum.
    cut.resize(cut.size() / 2);
    EXPECT_NE(unpackLayer(cut, gzip, Layer).error, "");
    EXPECT_NE(unpackLayer(bytesOf("no stream"), gzip, Layer).error, "");
    // The other kind of stream is no stream of this kind.
    EXPECT_NE(unpackLayer(packed(layer, !gzip), gzip, Layer).error, "");
    // Anything after the stream: a byte, or the whole stream again (a second gzip member).
    const std::string after =
        std::string("bytes follow the end of its ") + (gzip ? "gzip" : "zlib");
    std::vector<std::uint8_t> trailing = packed(layer, gzip);
    trailing.push_back(0);
    EXPECT_TRUE(unpackLayer(trailing, gzip, Layer).error.starts_with(after));
    const std::vector<std::uint8_t> once = packed(layer, gzip);
    // Gzip allows members in a row, so a reader that went on would get the layer twice, 49,152
    // bytes.
    trailing = once;
    trailing.insert(trailing.end(), once.begin(), once.end());
    EXPECT_TRUE(unpackLayer(trailing, gzip, Layer).error.starts_with(after));
  }
}

}  // namespace
}  // namespace mapedit
