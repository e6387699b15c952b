// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "hosts/headless/input_script.h"

namespace mapedit {
namespace {

using Kind = InputEvent::Kind;

// Gives one key event per byte. The view carries its own length, so zero bytes inside it become
// events too.
std::vector<InputEvent> keyBytes(std::string_view bytes) {
  std::vector<InputEvent> events;
  for (char c : bytes) events.push_back(InputEvent::key(static_cast<std::uint8_t>(c)));
  return events;
}

TEST(InputScript, ReadsKeysAndPointerEventsInOrder) {
  const std::string script =
      "# a comment\n"
      "text Le \n"
      "\n"
      "  key 0 0x48 up esc ctrl+z Ctrl+Y Ctrl+Shift+Z g\r\n"
      "click left 0 0\n"
      "click right 639 479\n"
      "wheel up 10 20\n"
      "open my game.z80\n"
      "close\n"
      "wheel down 1 2";
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(parseInputScript(script, events, error)) << error;
  // The length 9 is spelled out because the text holds zero bytes; without it the view would end
  // after "Le ". The space that ends the text line counts as a key, and "up" gives two bytes, 0
  // and then H, just as "0 0x48" does.
  std::vector<InputEvent> expected = keyBytes(std::string_view("Le \0H\0H\x1b\x1a", 9));
  expected.push_back(InputEvent::key('\x19'));
  // Ctrl+Shift+Z gives the same byte as Ctrl+Y, 0x19.
  expected.push_back(InputEvent::key('\x19'));
  expected.push_back(InputEvent::key('g'));
  using Button = InputEvent::Button;
  // One click line becomes a press and a release at the same point. 639,479 is the last point
  // accepted; 640 and 480 are refused in the next test.
  for (const InputEvent& press :
       {InputEvent::press(Button::Left, 0, 0), InputEvent::press(Button::Right, 639, 479)}) {
    expected.push_back(press);
    expected.push_back(InputEvent::release(press.button, press.x, press.y));
  }
  expected.push_back(InputEvent::pointer(Kind::WheelUp, 10, 20));
  expected.push_back(InputEvent::openFile("my game.z80"));
  expected.push_back(InputEvent::close());
  expected.push_back(InputEvent::pointer(Kind::WheelDown, 1, 2));
  EXPECT_EQ(events, expected);
}

TEST(InputScript, AWrongLineIsNamed) {
  const char* wrong[] = {
      "key",
      "key 256",
      "key -1",
      "key 0x",
      "key ab",
      "key ctrl+1",
      "click left 1",
      "click up 1 1",
      "press left 1 1 meta",
      "click left 640 0",
      "click left 0 480",
      "wheel left 1 1",
      "wheel up 1 1 1",
      "press 1 1",
      "Text x",
      "open ",
      "close now",
  };
  for (const char* line : wrong) {
    SCOPED_TRACE(line);
    std::vector<InputEvent> events;
    std::string error;
    // A good line goes first, so the error has to count lines from 1 and name the second.
    EXPECT_FALSE(parseInputScript(std::string("text ok\n") + line + "\n", events, error));
    EXPECT_EQ(error.substr(0, 8), "line 2: ");
  }
}

}  // namespace
}  // namespace mapedit
