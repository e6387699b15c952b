// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/keymap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "display/run_blocking.h"
#include "gamedata/tables.h"
#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;
using Screen = ScreenInFront;

TEST(Keymap, LooksUpBytesAsEachScreenReadsThem) {
  struct Case {
    Screen screen;
    std::uint8_t byte;
    std::optional<Command> command;
  };
  const std::vector<Case> cases = {
      {Screen::MainMenu, 'z', Command::Zoom},
      {Screen::MainMenu, 81, Command::Quit},  // PgDn's scan code is "Q"
      {Screen::MainMenu, 72, std::nullopt},   // an arrow does nothing there
      {Screen::MainMenu, 15, Command::ChooseFile},
      {Screen::MainMenu, 26, std::nullopt},
      {Screen::NoData, 0, Command::BackToMenu},
      {Screen::NoData, 'x', Command::BackToMenu},
      {Screen::EditScreen, 0, std::nullopt},
      {Screen::EditScreen, 'h', Command::Up},
      {Screen::EditScreen, 77, Command::Right},
      {Screen::EditScreen, 71, Command::Take},  // Home
      {Screen::EditScreen, 68, Command::Drop},  // F10
      {Screen::EditScreen, 'c', Command::Terrain},
      {Screen::EditScreen, 'Q', std::nullopt},
      {Screen::EditScreen, 8, Command::DropBrush},
      {Screen::EditScreen, 27, Command::BackToMenu},
      {Screen::ZoomView, 'H', Command::BandUp},
      {Screen::ZoomView, 'h', std::nullopt},
      {Screen::ZoomView, 80, Command::BandDown},
      {Screen::ZoomView, 75, std::nullopt},
      {Screen::ZoomView, 27, Command::BackToMenu},
  };
  for (const Case& c : cases)
    EXPECT_EQ(commandOf(c.screen, c.byte), c.command)
        << "screen " << static_cast<int>(c.screen) << ", byte " << int{c.byte};
  EXPECT_EQ(rowOf(Screen::EditScreen, 'y')->terrainCode, 1);
  EXPECT_EQ(rowOf(Screen::EditScreen, Command::Undo)->byte, 26);
  EXPECT_EQ(rowOf(Screen::ZoomView, Command::Undo), nullptr);
}

// The label is the legend's name of the terrain the key gives.
TEST(Keymap, TerrainKeysAreLabelledWithTheirTerrain) {
  for (const KeyRow& row : keysOf(Screen::EditScreen).keys) {
    if (row.command != Command::Terrain) continue;
    std::string name(terrainName(row.terrainCode + 1));
    name = name.substr(0, name.find_first_of(" ."));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::string(row.label).substr(0, name.size()), name) << row.name;
  }
}

// The screen's state after a run, as far as a key could change it.
struct Outcome {
  std::vector<std::uint8_t> pixels;
  GameBlock block;
  CellPosition cursor;
  bool holding;
  MapFlags flags;
  std::uint8_t zoomBand;
  Screen inFront;
  bool operator==(const Outcome& o) const {
    return pixels == o.pixels && block.bytes == o.block.bytes && cursor.x == o.cursor.x &&
           cursor.y == o.cursor.y && holding == o.holding &&
           flags.showTunnels == o.flags.showTunnels && flags.showMist == o.flags.showMist &&
           zoomBand == o.zoomBand && inFront == o.inFront;
  }
};

// Runs `screen` of a fresh editor on `keys` and then `byte`, until the keys run out.
Outcome runOn(const std::function<void(EditFixture&)>& screen, std::string_view keys,
              std::uint8_t byte) {
  EditFixture t;
  t->tools.brush = Brush::terrain(3);
  t.keys.add(keys);
  t.keys.add(byte);
  try {
    screen(t);
  } catch (const ProgramEnd&) {
  }
  Outcome outcome{{},          t->document.block,      t->cursor, t->document.hold().holding,
                  t->mapFlags, t->zoomView.state.band, t->inFront};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) outcome.pixels.push_back(t.pixel(x, y));
  return outcome;
}

// A byte the table does not name on a screen does there what the byte 0 does, which is
// nothing; so a key a screen acts on cannot be missing from the table.
TEST(Keymap, NamesEveryByteTheScreensActOn) {
  struct Run {
    Screen screen;
    std::function<void(EditFixture&)> run;
    std::string keys;  // what comes first, so that every key would have something to act on
  };
  // A change to undo, a selection copied, and the cursor moved on.
  const std::string edits = "UV" + std::string(testing::Right) + "V\x03";
  const std::vector<Run> runs = {
      {Screen::MainMenu, [](EditFixture& t) { runBlocking((*t).graphics, (*t).mainMenu()); }, ""},
      {Screen::EditScreen, [](EditFixture& t) { runBlocking(t->graphics, t->editScreen()); },
       edits},
      {Screen::ZoomView, [](EditFixture& t) { runBlocking(t->graphics, t->zoomView.run(true)); },
       ""},
  };
  for (const Run& r : runs) {
    const Outcome nothing = runOn(r.run, r.keys, 0);
    for (int byte = 1; byte < 256; ++byte) {
      if (rowOf(r.screen, static_cast<std::uint8_t>(byte))) continue;
      EXPECT_TRUE(runOn(r.run, r.keys, static_cast<std::uint8_t>(byte)) == nothing)
          << "screen " << static_cast<int>(r.screen) << " acts on byte " << byte;
    }
  }
}

}  // namespace
}  // namespace mapedit
