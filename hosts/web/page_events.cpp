// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/page_events.h"

#include "display/graphics.h"

namespace mapedit {

namespace {

// Turns one packed number from the page into a checked event, or into nothing when its fields do
// not fit together. The kind picks the path: a chosen file or tool returns early, and the rest
// index these two tables, whose order must match the page's numbers.
constexpr InputEvent::Kind InputKinds[] = {
    InputEvent::Kind::Key,     InputEvent::Kind::Press,   InputEvent::Kind::Move,
    InputEvent::Kind::Release, InputEvent::Kind::WheelUp, InputEvent::Kind::WheelDown,
};
constexpr InputEvent::Button Buttons[] = {InputEvent::Button::None, InputEvent::Button::Left,
                                          InputEvent::Button::Middle, InputEvent::Button::Right};

}  // namespace

std::optional<PageEvent> unpackPageEvent(int packed) {
  if (packed < 0) return std::nullopt;
  const int kind = packed & 7;
  if (kind == FileChosenKind) return PageEvent{true, {}, {}};
  if (kind == ToolChosenKind) {
    const int tool = (packed >> 3) & 0xFF;
    // The byte can hold up to 255, so it is checked before the cast.
    if (tool >= static_cast<int>(ToolModes.size())) return std::nullopt;
    return PageEvent{false, static_cast<ToolMode>(tool), {}};
  }
  if (kind >= static_cast<int>(std::size(InputKinds))) return std::nullopt;
  // Example: 41963529 is 1 + (1 << 3) + (10 << 11) + (20 << 21), a left press at 10, 20.
  InputEvent input;
  input.kind = InputKinds[kind];
  input.byte = static_cast<std::uint8_t>((packed >> 3) & 0xFF);
  input.x = (packed >> 11) & 0x3FF;
  input.y = (packed >> 21) & 0x1FF;
  // The page clamps, but a pixel off the screen must never reach the editor.
  if (!input.isKey() && (input.x >= ScreenWidth || input.y >= ScreenHeight)) return std::nullopt;
  if (input.isKey()) {
    input.x = input.y = 0;
    return PageEvent{false, {}, input};
  }
  // A pointer event's byte: the button in bits 0..1, the modifier bits above.
  input.button = Buttons[input.byte & 3];
  input.modifiers = static_cast<std::uint8_t>((input.byte >> 2) & 7);
  input.byte = 0;
  const bool pressOrRelease =
      input.kind == InputEvent::Kind::Press || input.kind == InputEvent::Kind::Release;
  // A press or release must name a button, and a move or wheel turn must not; either mismatch
  // makes the two sides equal.
  if (pressOrRelease == (input.button == InputEvent::Button::None)) return std::nullopt;
  return PageEvent{false, {}, input};
}

}  // namespace mapedit
