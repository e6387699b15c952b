// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/printable_line.h"

namespace mapedit {

namespace {

// Characters that show nothing, or move or turn the text around them: a byte-order mark, zero
// widths, line and paragraph separators, direction marks and overrides.
constexpr bool isInvisible(unsigned code) {
  return code == 0xAD || code == 0x61C || code == 0x180E || (code >= 0x200B && code <= 0x200F) ||
         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x206F) ||
         code == 0xFEFF || (code >= 0xFFF9 && code <= 0xFFFB);
}

// The length of a well-formed UTF-8 sequence at `at` of a visible character past the C1
// controls, 0 when there is none.
std::size_t printableUtf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned lead = byte(at);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4) return 0;
  unsigned code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  constexpr unsigned Smallest[] = {0, 0, 0xA0, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < Smallest[length] || code > 0x10FFFF || surrogate || isInvisible(code) ? 0 : length;
}

}  // namespace

std::string escapedForLine(std::string_view text) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (const std::size_t length = byte >= 0x80 ? printableUtf8Length(text, i) : 0) {
      out += text.substr(i, length);
      i += length;
      continue;
    }
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      // ESC (0x1B) comes out as \x1b. A malformed sequence is escaped one byte at a time, and the
      // scan resumes at the next byte.
      out += "\\x";
      out += Digits[byte >> 4];
      out += Digits[byte & 0x0F];
    }
    ++i;
  }
  return out;
}

}  // namespace mapedit
