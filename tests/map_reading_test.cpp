// SPDX-License-Identifier: GPL-3.0-or-later
// Map files as a careless hand or a broken script leaves them: every one is read, or refused with
// one line naming the file, and whatever is read goes through the rules without harm.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "editor/map_edits.h"
#include "gamedata/game_block.h"
#include "tests/support/test_editor.h"
#include "tools/export/map_export.h"
#include "tools/import/map_import.h"
#include "tools/import/map_reading.h"

namespace mapedit {
namespace {

constexpr std::size_t BlockStart = 23576;  // in a 48K SNA

GameBlock demoBlock() {
  // A folder of its own: another user's file, or another build's run, may be in TMPDIR.
  const std::string folder = testing::makeTempFolder();
  const std::string path = folder + "/demo.sna";
  const std::string command =
      "'" MAPEDIT_BINARY_DIR "/bin/mapedit-demo-snapshot' '" + path + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<std::uint8_t> file = testing::readFile(path);
  std::filesystem::remove_all(folder);
  GameBlock block;
  if (file.size() >= BlockStart + GameBlockSize)
    std::copy_n(file.begin() + BlockStart, GameBlockSize, block.bytes.begin());
  return block;
}

// A few damages of the kinds that matter to a reader: a byte changed to one that means
// something in these files, a run cut out or doubled, the end cut off.
std::string mangled(std::string text, std::mt19937& random) {
  constexpr std::string_view Telling = "0123456789,-.\"<>/=[]{}:\n x";
  const auto at = [&](std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size == 0 ? 0 : size - 1)(random);
  };
  const int damages = std::uniform_int_distribution<int>(1, 4)(random);
  for (int i = 0; i < damages && !text.empty(); ++i) {
    const std::size_t where = at(text.size());
    const std::size_t length = std::min<std::size_t>(at(64) + 1, text.size() - where);
    switch (random() % 4) {
      case 0:
        text[where] = Telling[at(Telling.size())];
        break;
      case 1:
        text.erase(where, length);
        break;
      case 2:
        text.insert(where, text.substr(where, length));
        break;
      default:
        text.resize(where);
        break;
    }
  }
  return text;
}

TEST(MapReading, DamagedFilesAreReadOrRefusedWithOneLine) {
  const GameBlock block = demoBlock();
  struct Kind {
    std::string name;
    std::string text;
    int rounds;  // fewer of the JSON, the slowest to read
  };
  const Kind kinds[] = {
      {"map.tmx", tmxText(block, 5, "map-tiles.tsx", "demo.sna"), 300},
      {"map.tmj", tmjText(block, 5, "map-tiles.tsj", "demo.sna"), 80},
      {"map.csv", csvText(block), 300},
      {"map.json", jsonText(block, "demo.sna"), 80},
  };
  std::mt19937 random(2024);
  for (const Kind& kind : kinds) {
    int read = 0;
    for (int round = 0; round < kind.rounds; ++round) {
      const std::string text = mangled(kind.text, random);
      SCOPED_TRACE(kind.name + ", round " + std::to_string(round));
      try {
        MapProposal proposal;
        if (kind.name.ends_with(".tmx")) proposal = readTmx(text, kind.name, block);
        if (kind.name.ends_with(".tmj")) proposal = readTmj(text, kind.name, block);
        if (kind.name.ends_with(".csv")) proposal = readCsv(text, kind.name);
        if (kind.name.ends_with(".json")) proposal = readJson(text, kind.name, block);
        ++read;
        GameBlock edited = block;
        MapEdits edits(edited);
        const ImportReport report = applyProposal(proposal, edits);
        EXPECT_EQ(report.cellsApplied + report.cellsRefused, report.cellsDiffering);
      } catch (const MapFileTrouble& trouble) {
        EXPECT_TRUE(trouble.message.starts_with(kind.name + ": ")) << trouble.message;
        EXPECT_EQ(trouble.message.find('\n'), std::string::npos) << trouble.message;
      }
    }
    // Damage that leaves a file readable (a cell's digit changed) must get through too.
    EXPECT_GT(read, 0) << kind.name;
  }
}

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Files made to hurt the readers: numbers past every type, a million tiny values, deep nesting,
// characters that hide. mapedit-import refuses each with exit 2 and one line, nothing written.
TEST(MapReading, HostileFilesGetOneLineAndExitTwo) {
  const std::string folder = testing::makeTempFolder();
  const std::string demo = folder + "/demo.sna";
  ASSERT_EQ(
      std::system(("'" MAPEDIT_BINARY_DIR "/bin/mapedit-demo-snapshot' '" + demo + "'").c_str()),
      0);
  GameBlock block;
  const std::vector<std::uint8_t> snapshot = testing::readFile(demo);
  ASSERT_GE(snapshot.size(), BlockStart + GameBlockSize);
  std::copy_n(snapshot.begin() + BlockStart, GameBlockSize, block.bytes.begin());
  const std::string tmx = tmxText(block, 5, "map-tiles.tsx", "demo.sna");
  const std::string json = jsonText(block, "demo.sna");
  const std::string tmj = tmjText(block, 5, "map-tiles.tsj", "demo.sna");
  // Group layers inside group layers, deeper than any map.
  std::string groups;
  for (int i = 0; i < 10; ++i) groups += R"({"type":"group","layers":[)";
  groups += std::string(10, ']') + "}";
  const std::string csv = csvText(block);
  std::string emptyObjects = "[{}";
  for (int i = 1; i < 320'000; ++i) emptyObjects += ",{}";
  emptyObjects += "]";
  struct Case {
    const char* name;
    std::string text;
    std::string line;  // after "mapedit-import: NAME: "
  };
  const Case cases[] = {
      {"huge.json", R"({"x":1e400})", "line 1: the number 1e400 is out of range"},
      {"nested.json", std::string(20, '[') + std::string(20, ']'), "nested deeper than a map is"},
      {"objects.json", emptyObjects, "no JSON object"},
      {"terrain.json", replaced(json, R"("terrain":15)", R"("terrain":18446744073709551615)"),
       R"(cell 0,0: "terrain" is no whole number 0..15)"},
      {"utf8.json", "{\"map\": \"\xff\"}", "line 1: no JSON here"},
      {"firstgid.tmx", replaced(tmx, R"(firstgid="1")", R"(firstgid="9223372036854775807")"),
       R"(<tileset> firstgid "9223372036854775807" is no whole number 0..268435455)"},
      {"beyond.tmx", replaced(tmx, R"(firstgid="1")", R"(firstgid="99999999999999999999")"),
       R"(<tileset> firstgid "99999999999999999999" is no whole number)"},
      {"tilewidth.tmx", replaced(tmx, R"(tilewidth="5")", R"(tilewidth="9223372036854775807")"),
       R"(<map> tilewidth "9223372036854775807" is no whole number 0..65536)"},
      // Cut to an int, it would be character 2, once more.
      {"number.tmx",
       replaced(tmx, R"(name="number" type="int" value="1")",
                R"(name="number" type="int" value="4294967298")"),
       R"(<property> value "4294967298" is no whole number 0..128)"},
      {"width.tmj", replaced(tmj, R"("width": 64)", R"("width": 18446744073709551615)"),
       R"(layer terrain: "width" is no whole number -2147483648..2147483647)"},
      {"tilewidth.tmj", replaced(tmj, R"("tilewidth": 5)", R"("tilewidth": 1e300)"),
       R"("tilewidth" is no whole number 0..65536)"},
      {"firstgid.tmj", replaced(tmj, R"("firstgid": 1)", R"("firstgid": 9223372036854775807)"),
       R"(tilesets: "firstgid" is no whole number 0..268435455)"},
      {"number.tmj",
       replaced(tmj, R"("name": "number",
       "type": "int",
       "value": 1)",
                R"("name": "number", "type": "int", "value": -4294967295)"),
       R"(characters: object 1, property number: "value" is no whole number 0..128)"},
      {"groups.tmj", replaced(tmj, R"("layers": [)", R"("layers": [)" + groups + ","),
       "nested deeper than a map is"},
      {"encoding.tmj",
       replaced(tmj, R"("id": 1,
   "name": "terrain",)",
                R"("id": 1, "encoding": "rot\n13", "name": "terrain",)"),
       R"(layer terrain: an unknown encoding "rot\x0a13")"},
      {"hidden.csv", "\xe2\x80\x8b" + csv, R"(line 1: cell 0 "\xe2\x80\x8b15" is no byte 0..255)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::writeFile(folder + "/" + c.name, {c.text.begin(), c.text.end()});
    const auto before = testing::entriesOf(folder);
    const testing::RunResult result =
        testing::runProgram(folder, "bin/mapedit-import", {"demo.sna", c.name, "out.sna"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.errors, "mapedit-import: " + std::string(c.name) + ": " + c.line + "\n");
    EXPECT_EQ(testing::entriesOf(folder), before) << "nothing written";
  }
  // A byte-order mark starts a CSV as it may a JSON or a Tiled file.
  const std::string marked = "\xef\xbb\xbf" + csv;
  testing::writeFile(folder + "/marked.csv", {marked.begin(), marked.end()});
  const testing::RunResult result =
      testing::runProgram(folder, "bin/mapedit-import", {"demo.sna", "marked.csv", "out.sna"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "summary: no cell differs; nothing written\n");
}

}  // namespace
}  // namespace mapedit
