// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/printable_line.h"

#include <gtest/gtest.h>

namespace mapedit {
namespace {

TEST(PrintableLine, ShowsWhatCouldWorkTheTerminalAsHex) {
  struct Case {
    std::string_view text;
    std::string shown;
  };
  const Case cases[] = {
      {"Runtime error 2 at open d1.sna.", "Runtime error 2 at open d1.sna."},
      {"a\\b c~", "a\\b c~"},
      {"\x1b[31mred\x7f\t\n", "\\x1b[31mred\\x7f\\x09\\x0a"},
      {std::string_view("nul\0", 4), "nul\\x00"},
      // UTF-8 letters stay; C1 controls, overlong forms, surrogates, stray and cut-short bytes
      // do not.
      {"caf\xc3\xa9 \xf0\x9f\x97\xba", "caf\xc3\xa9 \xf0\x9f\x97\xba"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"\xc0\x80 \xed\xa0\x80 \xff \xe2\x82", "\\xc0\\x80 \\xed\\xa0\\x80 \\xff \\xe2\\x82"},
      // What shows nothing or turns the line: a byte-order mark, a zero width, an override.
      {"\xef\xbb\xbf"
       "1,2 \xe2\x80\x8b \xe2\x80\xae"
       "ab \xe2\x80\x94",
       "\\xef\\xbb\\xbf1,2 \\xe2\\x80\\x8b \\xe2\\x80\\xaeab \xe2\x80\x94"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapedForLine(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace mapedit
