// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mapedit {

class Screen;

// One thing the user did: a key byte, or the pointer over a pixel of the screen: a mouse
// button pressed or released, the pointer moved, the wheel turned. A click is a press and a
// release at one place. Which buttons a move drags with follows from the presses before it.
struct InputEvent {
  enum class Kind : std::uint8_t { Key, Press, Move, Release, WheelUp, WheelDown };
  enum class Button : std::uint8_t { None, Left, Middle, Right };
  // The modifier keys held, a bit each.
  static constexpr std::uint8_t Shift = 1;
  static constexpr std::uint8_t Ctrl = 2;
  static constexpr std::uint8_t Alt = 4;

  Kind kind = Kind::Key;
  std::uint8_t byte = 0;  // Key only
  int x = 0;              // the others: the screen pixel under the pointer, 0..639 x 0..479
  int y = 0;
  Button button = Button::None;  // Press and Release only
  std::uint8_t modifiers = 0;    // not for Key

  static InputEvent key(std::uint8_t byte) { return {Kind::Key, byte, 0, 0, Button::None, 0}; }
  static InputEvent pointer(Kind kind, int x, int y, std::uint8_t modifiers = 0) {
    return {kind, 0, x, y, Button::None, modifiers};
  }
  static InputEvent press(Button button, int x, int y, std::uint8_t modifiers = 0) {
    return {Kind::Press, 0, x, y, button, modifiers};
  }
  static InputEvent release(Button button, int x, int y, std::uint8_t modifiers = 0) {
    return {Kind::Release, 0, x, y, button, modifiers};
  }
  bool isKey() const { return kind == Kind::Key; }
  bool isPress(Button b) const { return kind == Kind::Press && button == b; }
  bool held(std::uint8_t modifier) const { return (modifiers & modifier) != 0; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Where input comes from: the window's keyboard and mouse, a key file, a test's script. Key
// bytes and pointer events arrive in one stream, in the order they happened.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Blocks until an event is waiting; false when none will ever come. A host that shows the
  // screen presents `screen` page 0 here before it sleeps.
  virtual bool waitForInput(const Screen& screen) = 0;
  // Never blocks.
  virtual bool inputWaiting() = 0;
  // Only called while an event is waiting.
  virtual InputEvent takeInput() = 0;
};

}  // namespace mapedit
