// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/palette.h"
#include "display/tool_panel.h"
#include "gamedata/program_end.h"
#include "tests/support/test_editor.h"

namespace mapedit {
namespace {

using testing::readPngIndices;
using testing::runProgram;

// The demo map in a folder of its own, edited with a Forest brush from the legend, and the
// screenshots of the same events with and without a window size.
struct Shots {
  std::string folder = testing::makeTempFolder();
  Shots() { EXPECT_EQ(runProgram(folder, "bin/mapedit-demo-snapshot", {"d1.sna"}).exitCode, 0); }
  std::vector<std::uint8_t> shot(const std::string& events, const std::string& size, int& width,
                                 int& height) {
    std::vector<std::uint8_t> bytes(events.begin(), events.end());
    testing::writeFile(folder + "/events.txt", bytes);
    std::vector<std::string> args = {"--events", "events.txt", "--screenshot", "shot.png"};
    if (!size.empty()) args.insert(args.end(), {"--window-size", size});
    const auto run = runProgram(folder, "bin/mapedit-headless", args);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return readPngIndices(folder + "/shot.png", width, height);
  }
};

constexpr const char* Edits =
    "text L\ntext E\nclick left 400 45\npress left 50 50\nmove 90 60\nrelease left 90 60\n";
// The "Rectangle" button, the second of the first row, on the panel beside the screen.
constexpr const char* ClickRectangle = "click left 780 24\n";

TEST(WindowSize, ThePanelStandsBesideTheScreenUnchanged) {
  Shots shots;
  int w = 0, h = 0;
  const auto plain = shots.shot(Edits, "", w, h);
  ASSERT_EQ(w, ScreenWidth);
  const auto wide = shots.shot(Edits, "1280x720", w, h);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  // Screen and panel, 880 x 480 at scale 1, in the middle.
  const int left = (1280 - ScreenWidth - ToolPanelWidth) / 2, top = (720 - ScreenHeight) / 2;
  int panelPixels = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t pixel = wide[std::size_t(y) * 1280 + x];
      const int sx = x - left, sy = y - top;
      if (sy >= 0 && sy < ScreenHeight && sx >= 0 && sx < ScreenWidth)
        ASSERT_EQ(pixel, plain[std::size_t(sy) * ScreenWidth + sx]) << x << "," << y;
      else if (sy >= 0 && sy < ScreenHeight && sx >= ScreenWidth &&
               sx < ScreenWidth + ToolPanelWidth)
        panelPixels += pixel != Black;
      else
        ASSERT_EQ(pixel, Black) << x << "," << y;
    }
  EXPECT_GT(panelPixels, 1000) << "the panel is drawn";

  // A click on the panel chooses the rectangle: its button takes the active frame, the brush's
  // loses it, and the screen is as before.
  const auto chosen = shots.shot(std::string(Edits) + ClickRectangle, "1280x720", w, h);
  const auto at = [&](const std::vector<std::uint8_t>& shot, int px, int py) {
    return shot[std::size_t(top + py) * 1280 + left + ScreenWidth + px];
  };
  EXPECT_EQ(at(wide, 4, 18), Yellow);
  EXPECT_EQ(at(wide, 122, 18), LightGrey);
  EXPECT_EQ(at(chosen, 4, 18), LightGrey);
  EXPECT_EQ(at(chosen, 122, 18), Yellow);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      ASSERT_EQ(at(chosen, x - ScreenWidth, y), plain[std::size_t(y) * ScreenWidth + x]);
}

TEST(WindowSize, AWindowWithoutRoomShowsThePlainScreenAndPanelClicksAreRefused) {
  Shots shots;
  int w = 0, h = 0;
  const auto plain = shots.shot(Edits, "", w, h);
  const auto small = shots.shot(Edits, "700x500", w, h);
  ASSERT_EQ(w, 700);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      ASSERT_EQ(small[std::size_t(y + 10) * 700 + x + 30], plain[std::size_t(y) * ScreenWidth + x]);
  testing::writeFile(shots.folder + "/e.txt", {'c', 'l', 'i', 'c', 'k', ' ', 'l', 'e', 'f', 't',
                                               ' ', '7', '0', '0', ' ', '1', '\n'});
  EXPECT_EQ(runProgram(shots.folder, "bin/mapedit-headless", {"--events", "e.txt"}).exitCode,
            UsageExitCode)
      << "without a window size, the screen's own bounds";
}

// Standing in for the window, the title names the file given on the command line; a script
// without a window size keeps the original's lines.
TEST(WindowSize, TheTitleNamesTheFilesGiven) {
  Shots shots;
  std::filesystem::rename(shots.folder + "/d1.sna", shots.folder + "/my map.sna");
  testing::writeFile(shots.folder + "/l.txt", {'t', 'e', 'x', 't', ' ', 'L', '\n'});
  const auto statusOf = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--events", "l.txt", "--screenshot", "t.png", "my map.sna"});
    EXPECT_EQ(runProgram(shots.folder, "bin/mapedit-headless", args).exitCode, 0);
    int w = 0, h = 0;
    const auto shot = readPngIndices(shots.folder + "/t.png", w, h);
    std::vector<std::uint8_t> line;
    for (int y = 92; y < 100; ++y)
      for (int x = 295; x < 295 + 22 * 8; ++x) line.push_back(shot[std::size_t(y) * w + x]);
    return line;
  };
  const auto expected = [](std::string_view text) {
    ScriptKeys none;
    Graphics graphics(none);
    graphics.openGraphics();
    graphics.setColour(LightRed);
    graphics.drawText(295, 92, text);
    std::vector<std::uint8_t> line;
    for (int y = 92; y < 100; ++y)
      for (int x = 295; x < 295 + 22 * 8; ++x) line.push_back(graphics.screen().pixel(0, x, y));
    return line;
  };
  EXPECT_EQ(statusOf({"--window-size", "880x480"}), expected("MY MAP.SNA IS INSIDE !"));
  EXPECT_EQ(statusOf({}), expected("THE D1.SNA IS INSIDE !"));
}

// A stroke of the Forest brush across row 90 over the city at (13,90): the message area says why
// and where, in the screen's own place, with the panel beside it.
TEST(WindowSize, ARefusedStrokeSaysWhyAndWhere) {
  Shots shots;
  int w = 0, h = 0;
  const auto shot = shots.shot(
      "text L\ntext E\nclick left 380 45\npress left 47 447\nmove 62 447\nrelease left 77 447\n",
      "1280x720", w, h);
  const int left = (1280 - ScreenWidth - ToolPanelWidth) / 2, top = (720 - ScreenHeight) / 2;
  const auto lineAt = [&](int y, std::size_t letters) {
    std::vector<std::uint8_t> line;
    for (int dy = 0; dy < 8; ++dy)
      for (int x = 335; x < 335 + int(letters) * 8; ++x)
        line.push_back(shot[std::size_t(top + y + dy) * 1280 + left + x]);
    return line;
  };
  const auto drawn = [](int y, std::string_view text) {
    ScriptKeys none;
    Graphics graphics(none);
    graphics.openGraphics();
    graphics.setColour(LightMagenta);
    graphics.drawText(335, y, text);
    std::vector<std::uint8_t> line;
    for (int dy = 0; dy < 8; ++dy)
      for (int x = 335; x < 335 + int(text.size()) * 8; ++x)
        line.push_back(graphics.screen().pixel(0, x, y + dy));
    return line;
  };
  EXPECT_EQ(lineAt(330, 30), drawn(330, "A CITY MAY NOT BE PAINTED OVER"));
  EXPECT_EQ(lineAt(342, 10), drawn(342, "AT (12,89)"));
}

}  // namespace
}  // namespace mapedit
