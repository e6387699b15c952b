// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "display/run_blocking.h"
#include "gamedata/program_end.h"
#include "gamedata/tables.h"
#include "tests/support/test_editor.h"

namespace mapedit::testing {

inline constexpr int StartX = 5;
inline constexpr int StartY = 95;
inline constexpr int OffMap = 200;

// Started up, with a loaded map of Plains on which no character is recorded.
struct EditFixture : TestEditor {
  EditFixture() {
    startUp();
    editor->document.setLoaded(true);
    for (int y = 1; y <= MapRows; ++y)
      for (int x = 1; x <= MapColumns; ++x) cell(x, y) = 0;
    for (int c = 1; c <= CharacterCount; ++c) place(c, OffMap + 1, OffMap + 1);
  }
  std::uint8_t& cell(int x, int y) { return editor->document.grid.cell(x, y); }
  // Records character c on cell (x, y), 1-based like the cell.
  void place(int c, int x, int y) {
    editor->document.characters.posX(c) = static_cast<std::uint8_t>(x - 1);
    editor->document.characters.posY(c) = static_cast<std::uint8_t>(y - 1);
  }

  // Runs the edit screen on the keys; it stops where they run out, or after an ESC.
  void edit(std::string_view moreKeys) {
    keys.add(moreKeys);
    try {
      runBlocking(editor->graphics, editor->edit.editScreen());
    } catch (const ProgramEnd&) {
    }
  }

  // Whether the screen shows the image with its top-left corner at (x, y).
  bool shows(int x, int y, const Image& image) const {
    for (int dy = 0; dy < image.height; ++dy)
      for (int dx = 0; dx < image.width; ++dx)
        if (pixel(x + dx, y + dy) != image.at(dx, dy)) return false;
    return true;
  }
  bool showsSmall(int cx, int cy, const Image& image) const {
    return shows(5 * (cx - 1), 5 * (cy - 1), image);
  }
  int count(int colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pixel(x, y) == colour;
    return n;
  }
};

// Key bytes that move the cursor from the start cell of the edit screen onto (x, y).
inline std::string moveFromStart(int x, int y) {
  return repeat(x > StartX ? Right : Left, std::abs(x - StartX)) +
         repeat(y > StartY ? Down : Up, std::abs(y - StartY));
}

// Whether x..x+width-1, y..y+8 shows exactly `text` in white on black, nothing else.
inline ::testing::AssertionResult showsText(const TestEditor& t, int x, int y, int width,
                                            std::string_view text) {
  ScriptKeys none;
  Graphics expected(none);
  expected.openGraphics();
  expected.drawText(x, y, text);
  for (int dy = 0; dy < 9; ++dy)
    for (int dx = 0; dx < width; ++dx)
      if (t.pixel(x + dx, y + dy) != expected.screen().pixel(0, x + dx, y + dy))
        return ::testing::AssertionFailure()
               << "not \"" << text << "\" at (" << x + dx << ", " << y + dy << ")";
  return ::testing::AssertionSuccess();
}

// The two info lines and the numbers, over the whole inside of their frames.
inline ::testing::AssertionResult showsPlaceLine(const TestEditor& t, std::string_view text) {
  return showsText(t, 335, 260, 303, text);
}
inline ::testing::AssertionResult showsOwnerLine(const TestEditor& t, std::string_view text) {
  return showsText(t, 335, 310, 303, text);
}

inline constexpr std::string_view ImpossibleText = "EDITION IMPOSSIBLE !";
// The refusal message is on the screen, in light magenta.
inline bool showsImpossible(const TestEditor& t) {
  ScriptKeys none;
  Graphics expected(none);
  expected.openGraphics();
  expected.setColour(LightMagenta);
  expected.drawText(463, 240, ImpossibleText);
  for (int y = 240; y <= 248; ++y)
    for (int x = 463; x <= 633; ++x)
      if (t.pixel(x, y) != expected.screen().pixel(0, x, y)) return false;
  return true;
}
// The message area under the info frames shows `why` and, under it, `where`, in light magenta
// on black, nothing else.
inline ::testing::AssertionResult showsReason(const TestEditor& t, std::string_view why,
                                              std::string_view where) {
  ScriptKeys none;
  Graphics expected(none);
  expected.openGraphics();
  expected.setColour(LightMagenta);
  expected.drawText(335, 330, why);
  expected.drawText(335, 342, where);
  for (int y = 330; y <= 350; ++y)
    for (int x = 335; x <= 637; ++x)
      if (t.pixel(x, y) != expected.screen().pixel(0, x, y))
        return ::testing::AssertionFailure()
               << "not \"" << why << "\" / \"" << where << "\" at (" << x << ", " << y << ")";
  return ::testing::AssertionSuccess();
}
inline bool messageAreaBlank(const TestEditor& t) {
  for (int y = 240; y <= 248; ++y)
    for (int x = 463; x <= 633; ++x)
      if (t.pixel(x, y) != Black) return false;
  return true;
}

// Pointer events on the middle of a map cell (1-based), in screen pixels.
inline InputEvent pressAt(CellPosition c, std::uint8_t modifiers = 0,
                          InputEvent::Button b = InputEvent::Button::Left) {
  return InputEvent::press(b, 5 * (c.x - 1) + 2, 5 * (c.y - 1) + 2, modifiers);
}
inline InputEvent moveTo(CellPosition c) {
  return InputEvent::pointer(InputEvent::Kind::Move, 5 * (c.x - 1) + 2, 5 * (c.y - 1) + 2);
}
inline InputEvent releaseAt(CellPosition c, InputEvent::Button b = InputEvent::Button::Left) {
  return InputEvent::release(b, 5 * (c.x - 1) + 2, 5 * (c.y - 1) + 2);
}

}  // namespace mapedit::testing
