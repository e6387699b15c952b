// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diff/diff_report.h"

#include <gtest/gtest.h>

namespace mapedit {
namespace {

// Checks the text and JSON reports made from differences that are filled in by hand, so no
// snapshot is read. everyKind() builds the sample that both report tests share, with look()
// describing one side of a changed cell. The reports are compared as whole strings, which fixes
// the order too: cells, characters, warnings, then the summary. The escaping of JSON strings has a
// table of its own.
CellLook look(std::uint8_t byte, std::string_view terrain, std::string name, bool tunnel,
              bool mist) {
  return {byte, terrain, std::move(name), tunnel, mist};
}

// One of each line the report has.
SnapshotDiff everyKind() {
  SnapshotDiff diff;
  // A default diff counts as equal, so one with changes has to say otherwise.
  diff.blocksEqual = false;
  diff.cells.push_back({4, 93, look(0x08, "Fortress", "Fortress of Belgaren", false, false),
                        look(0xC0, "Plains", "Plains", true, true)});
  // The four numbers are x, y, x2 and y2. The old second position differs from the first, so the
  // text shows 9,89/0,0; the new one repeats it and shows as 11,87 alone.
  diff.characters.push_back({40, "Bellina the Brennoch", {9, 89, 0, 0}, {11, 87, 11, 87}});
  // Both ends belong to a range: 0x9D00 to 0x9D03 is 4 bytes.
  diff.blockRanges = {{0x9BFD, 0x9BFD}, {0x9D00, 0x9D03}};
  diff.oldPagesUnread = "Cannot load a\"b.sna: it is too short.";
  diff.pagesOnlyInNew = {1};
  diff.ramRanges = {{5, {0x4000, 0x4001}}, {7, {0xC000, 0xC000}}};
  return diff;
}

TEST(DiffReport, TextHasALineForEachChangeAndASummary) {
  // The six warnings are two block ranges, one file whose pages were not read, one page found in a
  // single file and two RAM ranges.
  EXPECT_EQ(diffText(everyKind(), "a\"b.sna", "new.z80"),
            "cell 4,93: Fortress of Belgaren -> Plains [tunnel, mist] (0x08 -> 0xC0)\n"
            "character 40 Bellina the Brennoch: 9,89/0,0 -> 11,87\n"
            "warning: game block 0x9BFD differs (1 byte)\n"
            "warning: game block 0x9D00..0x9D03 differs (4 bytes)\n"
            "warning: RAM outside the game block not compared: Cannot load a\"b.sna: it is too "
            "short.\n"
            "warning: RAM page 1 is only in new.z80\n"
            "warning: RAM page 5 0x4000..0x4001 differs (2 bytes)\n"
            "warning: RAM page 7 0xC000 differs (1 byte)\n"
            "summary: 1 cell and 1 character changed; 6 warnings\n");
  EXPECT_EQ(diffText(SnapshotDiff{}, "a", "b"), "summary: the game blocks are equal; 0 warnings\n");
  SnapshotDiff onlyTables;
  // The summary goes by this flag, not by the counts: with no cell or character changed it still
  // must not call the blocks equal.
  onlyTables.blocksEqual = false;
  onlyTables.blockRanges = {{0x9C00, 0x9C00}};
  EXPECT_EQ(diffText(onlyTables, "a", "b"),
            "warning: game block 0x9C00 differs (1 byte)\n"
            "summary: 0 cells and 0 characters changed; 1 warning\n");
}

TEST(DiffReport, JsonHoldsTheSame) {
  // Addresses and cell bytes are decimal here: 0x9BFD is 39933 and 0xC0 is 192. Unlike in the
  // text, x2 and y2 appear even when they repeat x and y, and warnings call the files old and new.
  EXPECT_EQ(
      diffJson(everyKind(), "a\"b.sna", "new.z80"),
      "{\n"
      "  \"old\": \"a\\\"b.sna\",\n"
      "  \"new\": \"new.z80\",\n"
      "  \"blocksEqual\": false,\n"
      "  \"cells\": [\n"
      "    {\"column\": 4, \"row\": 93, \"old\": {\"byte\": 8, \"terrain\": \"Fortress\", "
      "\"marks\": [], \"name\": \"Fortress of Belgaren\"}, \"new\": {\"byte\": 192, \"terrain\": "
      "\"Plains\", \"marks\": [\"tunnel\", \"mist\"], \"name\": \"Plains\"}}\n"
      "  ],\n"
      "  \"characters\": [\n"
      "    {\"character\": 40, \"name\": \"Bellina the Brennoch\", \"old\": {\"x\": 9, \"y\": 89, "
      "\"x2\": 0, \"y2\": 0}, \"new\": {\"x\": 11, \"y\": 87, \"x2\": 11, \"y2\": 87}}\n"
      "  ],\n"
      "  \"warnings\": [\n"
      "    {\"kind\": \"block\", \"first\": 39933, \"last\": 39933},\n"
      "    {\"kind\": \"block\", \"first\": 40192, \"last\": 40195},\n"
      "    {\"kind\": \"ramNotCompared\", \"file\": \"old\", \"reason\": \"Cannot load a\\\"b.sna: "
      "it is too short.\"},\n"
      "    {\"kind\": \"pageOnlyIn\", \"page\": 1, \"file\": \"new\"},\n"
      "    {\"kind\": \"ram\", \"page\": 5, \"first\": 16384, \"last\": 16385},\n"
      "    {\"kind\": \"ram\", \"page\": 7, \"first\": 49152, \"last\": 49152}\n"
      "  ],\n"
      "  \"summary\": {\"cells\": 1, \"characters\": 1, \"warnings\": 6}\n"
      "}\n");
  EXPECT_EQ(diffJson(SnapshotDiff{}, "a", "b"),
            "{\n  \"old\": \"a\",\n  \"new\": \"b\",\n  \"blocksEqual\": true,\n"
            "  \"cells\": [],\n  \"characters\": [],\n  \"warnings\": [],\n"
            "  \"summary\": {\"cells\": 0, \"characters\": 0, \"warnings\": 0}\n}\n");
}

TEST(DiffReport, JsonStringsAreEscaped) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain.sna", "\"plain.sna\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\tline\n\x01\x1f", "\"tab\\tline\\n\\u0001\\u001f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x97\xba",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x97\xba\""},
      {"\xff", "\"\\ufffd\""},
      {"\xe2\x82", "\"\\ufffd\\ufffd\""},                        // cut short
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                        // overlong
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // past U+10FFFF
      {std::string_view("nul\0", 4), "\"nul\\u0000\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(jsonString(text), json) << text;
}

}  // namespace
}  // namespace mapedit
