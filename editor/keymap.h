// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "input/screen_in_front.h"

namespace mapedit {

// The keys of every screen, the one place they live: what each byte asks for, how the key is
// typed, and the words the page's touch bar and help show for it. The screens, the hosts and
// the help read these tables.

// What a key asks for, whichever screen it is pressed on.
enum class Command : std::uint8_t {
  Zoom,
  Edit,
  Load,
  Save,
  Quit,
  PlayTest,
  ChooseFile,
  BackToMenu,
  Up,
  Down,
  Left,
  Right,
  Terrain,
  ShowTunnels,
  ShowMist,
  ToggleTunnel,
  ToggleMist,
  Take,
  Drop,
  Undo,
  Redo,
  PickBrush,
  DropBrush,
  Select,
  Copy,
  Paste,
  BandUp,
  BandDown,
};

// How a key's byte arrives: as the character typed, as a key's own control byte (Esc,
// Backspace), as Ctrl with a letter (1..26), or, for a key without a character code, as 0 and
// then its scan code; the 0 does nothing, so the screen acts on the scan code alone.
enum class Typed : std::uint8_t { Character, ControlKey, CtrlLetter, ScanCode };

// Where the page's touch bar shows a key: not at all, among the screen's buttons, on the arrow
// pad, or in the palette of terrain icons.
enum class BarPlace : std::uint8_t { None, Buttons, Arrows, Palette };

struct KeyRow {
  Command command{};
  // The byte the screen acts on; upper case on the screens that fold the case of letters.
  std::uint8_t byte = 0;
  Typed typed = Typed::Character;
  // The key as the help names it: "Z", "Ctrl+Z", "Esc", "↑".
  std::string_view name{};
  // The touch bar's button: its face (the name when empty) and the word under it.
  std::string_view face{};
  std::string_view label{};
  // What the key does, for the help, as a phrase after the key's name. Empty: the phrase of
  // the row before, whose keys share it, as the arrows or the terrain keys do.
  std::string_view help{};
  BarPlace bar = BarPlace::None;
  // Terrain only: the terrain code the key gives the cell.
  std::uint8_t terrainCode = 0;
  // Asks for what only the desktop program has: an emulator, the desktop's file chooser.
  bool desktopOnly = false;
  // Stands for every byte: any key does this (the row names the one the touch bar offers).
  bool anyByte = false;
};

// A mouse or touch gesture of a screen, for the help: the modifier keys held ("Shift",
// "Ctrl+Shift"; empty for none), the gesture, and what it does.
struct PointerRow {
  std::string_view modifiers;
  std::string_view gesture;
  std::string_view help;
};

// clang-format off
inline constexpr std::array MainMenuKeys = {
    KeyRow{.command = Command::Zoom, .byte = 'Z', .name = "Z", .label = "zoom",
           .help = "zooms the map", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Edit, .byte = 'E', .name = "E", .label = "edit",
           .help = "edits the map", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Load, .byte = 'L', .name = "L", .label = "load",
           .help = "loads the chosen snapshot", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Save, .byte = 'S', .name = "S", .label = "save",
           .help = "saves the edited copy", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Quit, .byte = 'Q', .name = "Q", .label = "quit",
           .help = "quits", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::PlayTest, .byte = 'X', .name = "X", .label = "play",
           .help = "play-tests the map in an emulator", .desktopOnly = true},
    KeyRow{.command = Command::ChooseFile, .byte = 15, .typed = Typed::CtrlLetter,
           .name = "Ctrl+O", .label = "open", .help = "opens another snapshot",
           .desktopOnly = true},
};

inline constexpr std::array NoDataKeys = {
    KeyRow{.command = Command::BackToMenu, .byte = 27, .typed = Typed::ControlKey,
           .name = "Esc", .label = "back", .help = "(or any key) goes back to the menu",
           .bar = BarPlace::Buttons, .anyByte = true},
};

inline constexpr std::array EditScreenKeys = {
    // The arrows' scan codes are the letters H, P, K and M, which move the cursor too.
    KeyRow{.command = Command::Up, .byte = 72, .typed = Typed::ScanCode, .name = "↑",
           .face = "▲", .label = "up", .help = "move the cursor (so do H, P, K and M)",
           .bar = BarPlace::Arrows},
    KeyRow{.command = Command::Down, .byte = 80, .typed = Typed::ScanCode, .name = "↓",
           .face = "▼", .label = "down", .bar = BarPlace::Arrows},
    KeyRow{.command = Command::Left, .byte = 75, .typed = Typed::ScanCode, .name = "←",
           .face = "◀", .label = "left", .bar = BarPlace::Arrows},
    KeyRow{.command = Command::Right, .byte = 77, .typed = Typed::ScanCode, .name = "→",
           .face = "▶", .label = "right", .bar = BarPlace::Arrows},
    // In this order in the touch bar's palette, as the command help lists them.
    KeyRow{.command = Command::Terrain, .byte = 'C', .name = "C", .label = "plains",
           .help = "give the cell that terrain", .bar = BarPlace::Palette, .terrainCode = 0},
    KeyRow{.command = Command::Terrain, .byte = 'U', .name = "U", .label = "hills",
           .bar = BarPlace::Palette, .terrainCode = 3},
    KeyRow{.command = Command::Terrain, .byte = 'F', .name = "F", .label = "forest",
           .bar = BarPlace::Palette, .terrainCode = 2},
    KeyRow{.command = Command::Terrain, .byte = 'Y', .name = "Y", .label = "mountains",
           .bar = BarPlace::Palette, .terrainCode = 1},
    KeyRow{.command = Command::Terrain, .byte = 'L', .name = "L", .label = "gate",
           .bar = BarPlace::Palette, .terrainCode = 4},
    KeyRow{.command = Command::Terrain, .byte = 'J', .name = "J", .label = "temple",
           .bar = BarPlace::Palette, .terrainCode = 5},
    KeyRow{.command = Command::Terrain, .byte = 'I', .name = "I", .label = "pit",
           .bar = BarPlace::Palette, .terrainCode = 6},
    KeyRow{.command = Command::Terrain, .byte = 'E', .name = "E", .label = "palace",
           .bar = BarPlace::Palette, .terrainCode = 7},
    KeyRow{.command = Command::Terrain, .byte = 'A', .name = "A", .label = "hall",
           .bar = BarPlace::Palette, .terrainCode = 9},
    KeyRow{.command = Command::Terrain, .byte = 'R', .name = "R", .label = "hut",
           .bar = BarPlace::Palette, .terrainCode = 10},
    KeyRow{.command = Command::Terrain, .byte = '1', .name = "1", .label = "tower",
           .bar = BarPlace::Palette, .terrainCode = 11},
    KeyRow{.command = Command::Terrain, .byte = '2', .name = "2", .label = "fountain",
           .bar = BarPlace::Palette, .terrainCode = 13},
    KeyRow{.command = Command::Terrain, .byte = '3', .name = "3", .label = "stones",
           .bar = BarPlace::Palette, .terrainCode = 14},
    KeyRow{.command = Command::Terrain, .byte = '4', .name = "4", .label = "frozen wastes",
           .bar = BarPlace::Palette, .terrainCode = 15},
    KeyRow{.command = Command::ToggleTunnel, .byte = 'W', .name = "W", .label = "tunnel",
           .help = "sets or clears the tunnel mark of the cell", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::ToggleMist, .byte = 'O', .name = "O", .label = "mist",
           .help = "sets or clears the mist mark of the cell", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::ShowTunnels, .byte = 'T', .name = "T", .label = "tunnels",
           .help = "shows or hides the tunnels", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::ShowMist, .byte = 'N', .name = "N", .label = "mist",
           .help = "shows or hides the mist", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Take, .byte = 'G', .name = "G", .label = "take",
           .help = "takes the cell (a stronghold with its character)", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Drop, .byte = 'D', .name = "D", .label = "drop",
           .help = "drops the taken cell here, on plains, hills, forest or mountains",
           .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Zoom, .byte = 'Z', .name = "Z", .label = "zoom",
           .help = "zooms the map", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Undo, .byte = 26, .typed = Typed::CtrlLetter, .name = "Ctrl+Z",
           .face = "↶", .label = "undo", .help = "undoes the last change",
           .bar = BarPlace::Buttons},
    KeyRow{.command = Command::Redo, .byte = 25, .typed = Typed::CtrlLetter, .name = "Ctrl+Y",
           .face = "↷", .label = "redo", .help = "redoes it (so does Ctrl+Shift+Z)",
           .bar = BarPlace::Buttons},
    KeyRow{.command = Command::PickBrush, .byte = 'B', .name = "B", .label = "brush",
           .help = "makes the terrain under the cursor the brush"},
    KeyRow{.command = Command::DropBrush, .byte = 8, .typed = Typed::ControlKey,
           .name = "Backspace", .label = "no brush", .help = "drops the brush"},
    KeyRow{.command = Command::Select, .byte = 'V', .name = "V", .label = "select",
           .help = "marks a corner of the selection, and again the rectangle to the cursor"},
    KeyRow{.command = Command::Copy, .byte = 3, .typed = Typed::CtrlLetter, .name = "Ctrl+C",
           .label = "copy", .help = "copies the selection's terrain and marks"},
    KeyRow{.command = Command::Paste, .byte = 22, .typed = Typed::CtrlLetter, .name = "Ctrl+V",
           .label = "paste", .help = "pastes them with their top-left at the cursor"},
    KeyRow{.command = Command::PlayTest, .byte = 'X', .name = "X", .label = "play",
           .help = "play-tests the map in an emulator", .desktopOnly = true},
    KeyRow{.command = Command::ChooseFile, .byte = 15, .typed = Typed::CtrlLetter,
           .name = "Ctrl+O", .label = "open", .help = "opens another snapshot",
           .desktopOnly = true},
    KeyRow{.command = Command::BackToMenu, .byte = 27, .typed = Typed::ControlKey,
           .name = "Esc", .label = "menu",
           .help = "takes the selection away, or goes back to the menu", .bar = BarPlace::Buttons},
};

// Bytes as they come: "H" is Up here, "h" nothing.
inline constexpr std::array ZoomViewKeys = {
    KeyRow{.command = Command::BandUp, .byte = 72, .typed = Typed::ScanCode, .name = "↑",
           .face = "▲", .label = "up", .help = "show the other thirds of the map",
           .bar = BarPlace::Buttons},
    KeyRow{.command = Command::BandDown, .byte = 80, .typed = Typed::ScanCode, .name = "↓",
           .face = "▼", .label = "down", .bar = BarPlace::Buttons},
    KeyRow{.command = Command::BackToMenu, .byte = 27, .typed = Typed::ControlKey,
           .name = "Esc", .label = "back", .help = "goes back", .bar = BarPlace::Buttons},
};

inline constexpr std::array MainMenuPointer = {
    PointerRow{"", "a click", "on a menu line is its key"},
};

inline constexpr std::array<PointerRow, 0> NoDataPointer = {};

inline constexpr std::array EditScreenPointer = {
    PointerRow{"", "a click", "(or a tap) on the map moves the cursor there"},
    PointerRow{"", "a right click", "(or a long press) takes the cell there, or drops the taken "
                                    "one"},
    PointerRow{"", "a click", "on a legend line picks its terrain as the brush (on the W or O "
                              "help line, the tunnel or mist mark); a second click drops it"},
    PointerRow{"", "a drag", "with a brush paints every cell it passes"},
    PointerRow{"Shift", "drag", "fills the rectangle with the brush"},
    PointerRow{"Ctrl", "click", "floods the cell's region with the brush"},
    PointerRow{"Ctrl+Shift", "click", "paints every cell of that terrain with the brush"},
    PointerRow{"Alt", "", "held makes a mark brush clear the mark instead"},
    PointerRow{"", "a middle drag", "selects a rectangle, as V does twice"},
};

inline constexpr std::array ZoomViewPointer = {
    PointerRow{"", "the wheel", "shows the other thirds too"},
    PointerRow{"", "a click", "on a cell edits there, when the edit screen opened the view"},
};
// clang-format on

// One screen's keys and gestures.
struct ScreenKeys {
  ScreenInFront screen;
  std::span<const KeyRow> keys;
  std::span<const PointerRow> pointer;
  // Letters act in either case: the screen reads their upper case.
  bool foldsCase;
};

inline constexpr std::array<ScreenKeys, 4> KeyTables = {{
    {ScreenInFront::MainMenu, MainMenuKeys, MainMenuPointer, true},
    {ScreenInFront::NoData, NoDataKeys, NoDataPointer, true},
    {ScreenInFront::EditScreen, EditScreenKeys, EditScreenPointer, true},
    {ScreenInFront::ZoomView, ZoomViewKeys, ZoomViewPointer, false},
}};

constexpr const ScreenKeys& keysOf(ScreenInFront screen) {
  for (const ScreenKeys& table : KeyTables)
    if (table.screen == screen) return table;
  return KeyTables[0];
}

// The first row of `command` on `screen`, or null.
constexpr const KeyRow* rowOf(ScreenInFront screen, Command command) {
  for (const KeyRow& row : keysOf(screen).keys)
    if (row.command == command) return &row;
  return nullptr;
}

// The byte of `command` on `screen`, for constants; a command the screen lacks fails to compile.
consteval std::uint8_t keyOf(ScreenInFront screen, Command command) {
  for (const KeyRow& row : keysOf(screen).keys)
    if (row.command == command) return row.byte;
  throw "no such key";
}

// The row of the byte a screen reads (as it comes: the case is folded here where the screen
// folds it), or null for a byte that does nothing there.
const KeyRow* rowOf(ScreenInFront screen, std::uint8_t byte);
std::optional<Command> commandOf(ScreenInFront screen, std::uint8_t byte);

// The 14 key bytes that give the cursor cell a new terrain, with the terrain code each gives.
struct TerrainKey {
  std::uint8_t key;
  std::uint8_t terrainCode;
};
inline constexpr std::size_t TerrainKeyCount = 14;
inline constexpr std::array<TerrainKey, TerrainKeyCount> TerrainKeys = [] {
  std::array<TerrainKey, TerrainKeyCount> keys{};
  std::size_t n = 0;
  for (const KeyRow& row : EditScreenKeys)
    if (row.command == Command::Terrain) keys.at(n++) = {row.byte, row.terrainCode};
  if (n != keys.size()) throw "the terrain keys are not all there";
  return keys;
}();

}  // namespace mapedit
