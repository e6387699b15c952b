// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace mapedit {

// The screen whose loop reads the next key, for a host that offers that screen's keys.
enum class ScreenInFront : std::uint8_t { MainMenu, NoData, EditScreen, ZoomView };

// The editor's one state record; the initial values are those every run starts from.
struct EditorState {
  std::uint8_t lastKey = 0;
  std::uint8_t zoomKey = 0;
  std::int16_t cursorX = 0;
  std::int16_t cursorY = 0;
  std::int16_t drawX = 0;
  std::int16_t drawY = 0;
  std::uint8_t cellValue = 0;
  std::uint8_t iconIndex = 0;
  bool isStronghold = false;
  std::uint8_t charAtCursor = 255;
  std::uint16_t ownerIndex = 0;
  char raceLetter = ' ';
  std::string placeLine;
  std::string savedPlaceLine;
  bool showTunnels = false;
  bool showMist = false;
  bool mistHere = false;
  bool zoomActive = false;
  std::uint8_t zoomBand = 1;
  std::uint8_t zoomFirstRow = 0;
  ScreenInFront inFront = ScreenInFront::MainMenu;
};

// Texts never grow past this many characters.
inline constexpr std::size_t MaxTextLength = 255;

}  // namespace mapedit
