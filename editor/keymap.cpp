// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/keymap.h"

namespace mapedit {

namespace {

constexpr std::uint8_t upperCase(std::uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

// One byte, one meaning: a screen that read a byte of two rows would do only one of them.
constexpr bool bytesDiffer(const ScreenKeys& table) {
  int anyBytes = 0;
  for (std::size_t i = 0; i < table.keys.size(); ++i) {
    const KeyRow& row = table.keys[i];
    if (row.anyByte) ++anyBytes;
    if (table.foldsCase && row.byte != upperCase(row.byte)) return false;
    for (std::size_t j = i + 1; j < table.keys.size(); ++j)
      if (table.keys[j].byte == row.byte) return false;
  }
  return anyBytes <= 1;
}

// The help joins a row without words to the row before it, so the first row must have some.
constexpr bool helpStarts(const ScreenKeys& table) {
  return table.keys.empty() || !table.keys.front().help.empty();
}

constexpr bool typedAsSaid(const KeyRow& row) {
  switch (row.typed) {
    case Typed::Character:
      return row.byte >= 32 && row.byte < 127;
    case Typed::ControlKey:
      return row.byte < 32;
    case Typed::CtrlLetter:
      return row.byte >= 1 && row.byte <= 26;
    case Typed::ScanCode:
      return row.byte != 0;
  }
  return false;
}

constexpr bool tablesHold() {
  for (const ScreenKeys& table : KeyTables) {
    if (!bytesDiffer(table) || !helpStarts(table)) return false;
    for (const KeyRow& row : table.keys)
      if (!typedAsSaid(row) || row.name.empty() || row.label.empty()) return false;
  }
  return true;
}
static_assert(tablesHold());

}  // namespace

const KeyRow* rowOf(ScreenInFront screen, std::uint8_t byte) {
  const ScreenKeys& table = keysOf(screen);
  if (table.foldsCase) byte = upperCase(byte);
  const KeyRow* any = nullptr;
  for (const KeyRow& row : table.keys) {
    if (row.byte == byte) return &row;
    if (row.anyByte) any = &row;
  }
  return any;
}

std::optional<Command> commandOf(ScreenInFront screen, std::uint8_t byte) {
  if (const KeyRow* row = rowOf(screen, byte)) return row->command;
  return std::nullopt;
}

}  // namespace mapedit
