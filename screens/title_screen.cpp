// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/title_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "editor/keymap.h"
#include "program_support/version.h"
#include "screens/title_names.h"

namespace mapedit {

namespace {

// Draws the title picture from a table of texts and turns menu keys and clicks into commands.
// nextCommand runs the loop: it draws, waits, clears the screen, lets the session answer file and
// close requests, and returns only once a key stands for a command. Clicks become key bytes in
// readMenuInput, so a click and its key take the same path afterwards. Code refers to table
// entries by position, and the static_asserts stop the build when the menu, file name or version
// lines move out of place.
struct TitleText {
  int colour;
  int x, y;  // y < 0 counts up from the bottom edge
  std::string_view text;
  std::size_t maxLength;
};

constexpr std::string_view LoadedStatus = "THE D1.SNA IS INSIDE !";
constexpr std::string_view NotLoadedStatus = "I HAVEN`T SEEN D1.SNA !";

constexpr std::array<TitleText, 21> TitleTexts = {{
    {Yellow, 230, 110, "M A I N   M E N U", 17},
    {Yellow, 170, 130, "[ Z ]  -  zoom map", 18},
    {Yellow, 170, 150, "[ E ]  -  edit new map", 22},
    {Yellow, 170, 170, "[ L ]  -  load D1.SNA with old map", 34},
    {Yellow, 170, 190, "[ S ]  -  save D2.SNA with new map", 34},
    {Yellow, 170, 210, "[ Q ]  -  quit ", 15},
    {White, 100, 20, "MAPEDIT: EDITS THE MAP OF 'NORTHERN MARCHES' BY J.DOE", 53},
    {White, 250, 40, "VERSION 0.12", 12},
    {White, 10, 60, "           MADE BY THE MAPEDIT TEAM, WITH HELP FROM ITS TESTERS", 67},
    {Cyan, 35, 240, "  WITH THIS EDITOR YOU CAN MOVE THE STRONGHOLDS OF DORLO, MARBER,", 71},
    {Cyan, 15, 260, "            OLWENON, DALLOAR AND CORBER TO NEW PLACES ON THE MAP.", 67},
    {White, 15, 300, "THIS PROGRAM EDITS THE GAME'S MAP INSIDE A ZX SPECTRUM EMULATOR SNAPSHOT",
     76},
    {White, 15, 320, "               (48K .SNA FILE). IT IS FREE OF CHARGE.", 58},
    {White, 15, 340, "                             NO WARRANTY!", 41},
    {White, 15, 365, "NOTES:- THE ZOOM WORKS ONLY IN VIEW MODE ( ONLY THE ARROWS AND ESC KEYS ).",
     255},
    {White, 15, 375,
     "      - THERE ARE IMPOSSIBLE TO OVERLAY THE FORTRESSES AND CITIES BY TERRAIN.", 255},
    {White, 15, 385, "      - THE FILE NAME D1.SNA IS OBLIGATORY.", 255},
    {White, 15, 395, "      - SOME PLACES IN MAP ARE FIXED: DON`T FORGET THE ORIGINAL GAME!", 255},
    {White, 15, -40, "THE MAKERS' NAME ABOVE IS A PLACEHOLDER: IT MEANS NO REAL PERSON OR COMPANY.",
     76},
    {White, 15, -30, "                 CONTACT: THE MAPEDIT TEAM, EXAMPLE.ORG", 59},
    {White, 15, -20, "                              ME@EXAMPLE.ORG", 44},
}};

// The lines that name the files.
constexpr std::size_t LoadLine = 3;
constexpr std::size_t SaveLine = 4;
constexpr std::size_t NameNote = 16;
static_assert(TitleTexts[LoadLine].text.find("D1.SNA") != std::string_view::npos &&
              TitleTexts[SaveLine].text.find("D2.SNA") != std::string_view::npos &&
              TitleTexts[NameNote].text.find("D1.SNA") != std::string_view::npos);

// The menu's lines, as TitleTexts draws them: a click anywhere across a line, inside the menu's
// frame and up to halfway to the next line, acts as its key.
struct MenuLine {
  std::uint8_t key;
  int y;
};
constexpr std::array<MenuLine, 5> MenuLines = {{
    {keyOf(ScreenInFront::MainMenu, Command::Zoom), 130},
    {keyOf(ScreenInFront::MainMenu, Command::Edit), 150},
    {keyOf(ScreenInFront::MainMenu, Command::Load), 170},
    {keyOf(ScreenInFront::MainMenu, Command::Save), 190},
    {keyOf(ScreenInFront::MainMenu, Command::Quit), 210},
}};
constexpr int MenuLineLeft = 153;
constexpr int MenuLineRight = 478;
// Each line takes the 20 rows from 6 above its y: Zoom at 130 has 124 to 143 and Edit starts at
// 144, so the bands touch without overlapping.
constexpr int MenuLineAbove = 6;
constexpr int MenuLinePitch = 20;

// The free rows between the two texts under the menu.
constexpr std::array<int, 2> MenuMessageRows = {278, 288};
constexpr std::size_t MenuMessageWidth = 76;

// Entry 0 is the menu's heading, so line i is text i + 1; letter 2 of "[ Z ]", counted from 0, is
// the key itself.
constexpr bool menuLinesAreDrawn() {
  for (std::size_t i = 0; i < MenuLines.size(); ++i)
    if (TitleTexts[i + 1].y != MenuLines[i].y || TitleTexts[i + 1].text[2] != MenuLines[i].key)
      return false;
  return true;
}
static_assert(menuLinesAreDrawn());

constexpr bool textsFit() {
  for (const TitleText& t : TitleTexts)
    if (t.text.size() > t.maxLength) return false;
  return true;
}
static_assert(textsFit());

// The title screen's text is its own, but a new version must not leave it behind.
constexpr bool titleShowsVersion() {
  constexpr std::string_view Prefix = "VERSION ";
  const std::string_view shown = TitleTexts[7].text;
  return shown.starts_with(Prefix) && shown.substr(Prefix.size()) == VersionText;
}
static_assert(titleShowsVersion(), "the title screen's VERSION line differs from the project's");

}  // namespace

Task<Command> TitleScreen::nextCommand() {
  for (;;) {
    draw();
    inFront_ = ScreenInFront::MainMenu;
    const InputEvent input = co_await readMenuInput();
    const std::optional<Command> command =
        input.isKey() ? commandOf(ScreenInFront::MainMenu, input.byte) : std::nullopt;
    graphics_.clearScreen();
    // An answer means the session has dealt with the input; the title is then drawn afresh and no
    // command is returned.
    if (const auto answer = session_.answer(input)) {
      if (!answer->message.empty()) co_await showMessage(answer->message);
      continue;
    }
    // A key without a command falls through here and the title is drawn again.
    if (command) co_return *command;
  }
}

Task<std::uint8_t> TitleScreen::readMenuKey() {
  for (;;) {
    const InputEvent input = co_await readMenuInput();
    if (input.isKey()) co_return input.byte;
  }
}

// Keys and requests pass straight through; other input is dropped until a left click lands on a
// menu line. The right edge is exclusive, so x runs from 153 to 477. A click at y 145 is past
// Zoom's 143 and returns Edit's key.
Task<InputEvent> TitleScreen::readMenuInput() {
  for (;;) {
    const InputEvent input = co_await graphics_.readInput();
    if (input.isKey() || input.isRequest()) co_return input;
    if (!input.isPress(InputEvent::Button::Left)) continue;
    if (input.x < MenuLineLeft || input.x >= MenuLineRight) continue;
    for (const MenuLine& line : MenuLines)
      if (input.y >= line.y - MenuLineAbove && input.y < line.y - MenuLineAbove + MenuLinePitch)
        co_return InputEvent::key(line.key);
  }
}

Task<> TitleScreen::showMessage(std::string_view message) {
  draw();
  graphics_.setColour(LightRed);
  // Whatever is left of the message after the second row is not drawn.
  for (const int y : MenuMessageRows) {
    // A line break of the message starts the next row.
    const std::string_view line =
        message.substr(0, std::min({message.find('\n'), message.size(), MenuMessageWidth}));
    message.remove_prefix(line.size());
    // The break is dropped even after a full row of 76, or the next row would come out empty.
    if (message.starts_with('\n')) message.remove_prefix(1);
    // Centres the row at 8 pixels a letter: with maxX() at 639, 20 letters take 160 and start at
    // 240.
    graphics_.drawText((graphics_.maxX() + 1 - static_cast<int>(line.size()) * 8) / 2, y, line);
  }
  graphics_.setColour(White);
  co_await graphics_.waitForKey();
}

void TitleScreen::draw() {
  Graphics& g = graphics_;
  // The full viewport comes first, as the clearing and the coordinates below count on the whole
  // screen.
  g.setFullViewport();
  g.clearScreen();
  g.setBackColour(Black);
  g.setColour(Brown);
  const int mx = g.maxX();
  const int my = g.maxY();
  g.drawRectangle(0, 0, mx, my);
  g.drawRectangle(2, 2, mx - 2, my - 2);
  g.drawRectangle(4, 4, mx - 4, 80);
  g.drawRectangle(6, 6, mx - 6, 78);
  g.drawRectangle(150, 82, 480, 230);
  g.drawRectangle(152, 84, 478, 228);
  g.drawRectangle(4, 232, mx - 4, my - 4);
  g.drawRectangle(6, 234, mx - 6, my - 6);
  // Nested frames shrink by 2 pixels a side, on the left from (4, 82)-(150, 230) down to (58,
  // 136)-(96, 176).
  for (int i = 1; i <= 28; ++i) {
    g.drawRectangle(2 * i + 2, 2 * i + 80, 152 - 2 * i, 232 - 2 * i);
    g.drawRectangle(2 * i + 480, 2 * i + 80, mx - 2 - 2 * i, 232 - 2 * i);
  }

  g.setColour(Yellow);
  g.drawText(155, 92, "THE EDITOR SAYS :");
  g.setColour(LightRed);
  // Files named on the command line or chosen are named here instead of the default ones.
  const std::optional<NamedTitleLines> named =
      namesFiles ? namedTitleLines(document_.snapshots.names) : std::nullopt;
  if (named)
    g.drawText(295, 92, document_.loaded() ? named->loaded : named->notLoaded);
  else
    g.drawText(295, 92, document_.loaded() ? LoadedStatus : NotLoadedStatus);
  // A file name replaces only the text; place and colour stay the table's. The views point into
  // `named`, which must outlive the loop.
  for (std::size_t i = 0; i < TitleTexts.size(); ++i) {
    const TitleText& t = TitleTexts[i];
    std::string_view text = t.text;
    if (named && i == LoadLine) text = named->loadLine;
    if (named && i == SaveLine) text = named->saveLine;
    if (named && i == NameNote) text = named->note;
    g.setColour(t.colour);
    // With maxY() at 479, a y of -20 lands on row 459.
    g.drawText(t.x, t.y < 0 ? my + t.y : t.y, text);
  }
  g.setColour(White);

  // The two blocks draw their own random sprites, left before right for each cell; swapping the
  // calls would give other pictures from the same random sequence.
  for (int i = 1; i <= 13; ++i)
    for (int j = 1; j <= 13; ++j) {
      g.putImage(5 * i + 4, 5 * j + 5, sprites_.small[g.randomBelow(3) + 1]);
      g.putImage(5 * i + 561, 5 * j + 5, sprites_.small[g.randomBelow(3) + 1]);
    }

  // The right block runs two indices ahead of the left; where that passes the last sprite
  // (indices 19 and 20) nothing is drawn.
  int k = 1;
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) {
      // `k` goes up before it is used, so the first sprite is 2. With 20 icons the 25 cells take 2
      // to 20, then 1 to 6.
      if (++k > IconCount) k = 1;
      g.putImage(10 * i + 43, 10 * j + 122, sprites_.large[k]);
      if (k + 2 <= IconCount) g.putImage(10 * i + 524, 10 * j + 122, sprites_.large[k + 2]);
    }
}

}  // namespace mapedit
