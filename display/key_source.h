// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mapedit {

class Screen;

// One thing the user did: a key byte, or a mouse button or wheel over a pixel of the screen.
struct InputEvent {
  enum class Kind : std::uint8_t { Key, LeftClick, RightClick, WheelUp, WheelDown };
  Kind kind = Kind::Key;
  std::uint8_t byte = 0;  // Key only
  int x = 0;              // the others: the screen pixel under the pointer, 0..639 x 0..479
  int y = 0;

  static InputEvent key(std::uint8_t byte) { return {Kind::Key, byte, 0, 0}; }
  static InputEvent pointer(Kind kind, int x, int y) { return {kind, 0, x, y}; }
  bool isKey() const { return kind == Kind::Key; }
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
