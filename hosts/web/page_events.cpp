// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/page_events.h"

#include "display/graphics.h"

namespace mapedit {

namespace {

constexpr InputEvent::Kind InputKinds[] = {
    InputEvent::Kind::Key,     InputEvent::Kind::LeftClick, InputEvent::Kind::RightClick,
    InputEvent::Kind::WheelUp, InputEvent::Kind::WheelDown,
};

}  // namespace

std::optional<PageEvent> unpackPageEvent(int packed) {
  if (packed < 0) return std::nullopt;
  const int kind = packed & 7;
  if (kind == FileChosenKind) return PageEvent{true, {}};
  if (kind >= static_cast<int>(std::size(InputKinds))) return std::nullopt;
  InputEvent input;
  input.kind = InputKinds[kind];
  input.byte = static_cast<std::uint8_t>((packed >> 3) & 0xFF);
  input.x = (packed >> 11) & 0x3FF;
  input.y = (packed >> 21) & 0x1FF;
  // The page clamps, but a pixel off the screen must never reach the editor.
  if (!input.isKey() && (input.x >= ScreenWidth || input.y >= ScreenHeight)) return std::nullopt;
  if (input.isKey()) input.x = input.y = 0;
  return PageEvent{false, input};
}

}  // namespace mapedit
