// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "gamedata/snapshot_store.h"

namespace mapedit {

class Screen;

// One thing the user did: a key byte; the pointer over a pixel of the screen: a mouse button
// pressed or released, the pointer moved, the wheel turned (a click is a press and a release at
// one place; which buttons a move drags with follows from the presses before it); a file handed
// to the editor (dropped on the window, chosen on the page); or a request to close.
struct InputEvent {
  enum class Kind : std::uint8_t { Key, Press, Move, Release, WheelUp, WheelDown, OpenFile, Close };
  enum class Button : std::uint8_t { None, Left, Middle, Right };
  // The modifier keys held, a bit each.
  static constexpr std::uint8_t Shift = 1;
  static constexpr std::uint8_t Ctrl = 2;
  static constexpr std::uint8_t Alt = 4;

  Kind kind = Kind::Key;
  std::uint8_t byte = 0;  // Key only
  int x = 0;              // the pointer's: the screen pixel under it, 0..639 x 0..479
  int y = 0;
  Button button = Button::None;  // Press and Release only
  std::uint8_t modifiers = 0;    // the pointer's only
  std::string path;              // OpenFile only

  static InputEvent key(std::uint8_t byte) {
    InputEvent event;
    event.byte = byte;
    return event;
  }
  static InputEvent pointer(Kind kind, int x, int y, std::uint8_t modifiers = 0) {
    InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.modifiers = modifiers;
    return event;
  }
  static InputEvent press(Button button, int x, int y, std::uint8_t modifiers = 0) {
    InputEvent event = pointer(Kind::Press, x, y, modifiers);
    event.button = button;
    return event;
  }
  static InputEvent release(Button button, int x, int y, std::uint8_t modifiers = 0) {
    InputEvent event = pointer(Kind::Release, x, y, modifiers);
    event.button = button;
    return event;
  }
  static InputEvent openFile(std::string path) {
    InputEvent event;
    event.kind = Kind::OpenFile;
    event.path = std::move(path);
    return event;
  }
  static InputEvent close() {
    InputEvent event;
    event.kind = Kind::Close;
    return event;
  }
  bool isKey() const { return kind == Kind::Key; }
  bool isPress(Button b) const { return kind == Kind::Press && button == b; }
  bool held(std::uint8_t modifier) const { return (modifiers & modifier) != 0; }
  // Asks for what only the main menu and the edit screen do; the other screens leave it to them.
  bool isRequest() const { return kind == Kind::OpenFile || kind == Kind::Close; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Where input comes from: the window's keyboard and mouse, a key file, a test's script. Key
// bytes and pointer events arrive in one stream, in the order they happened. A host may offer
// more: a name for the snapshot being edited, and a file chooser.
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

  // The snapshot the editor now reads and writes has changed, such as for a window's title.
  virtual void namesChanged(const SnapshotNames&) {}
  // Asks the user for a file to open, blocking until the answer.
  enum class Choice { NoChooser, Cancelled, Chosen };
  virtual Choice chooseFile(std::string& /*path*/) { return Choice::NoChooser; }
  // Whether "L" with no INPUT there asks for a file instead of ending the run as it always did:
  // a desktop user started from a menu has no folder of snapshots, a script wants the ending.
  virtual bool asksForMissingInput() const { return false; }
};

}  // namespace mapedit
