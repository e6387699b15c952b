// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/tool_panel.h"

#include "display/font.h"
#include "display/palette.h"

namespace mapedit {

namespace {

// Two columns of buttons under the heading, then the state, then the shortcuts.
constexpr int Margin = 4;
// Two columns, the gap and both margins fill the width exactly: 4 + 114 + 4 + 114 + 4 = 240.
constexpr int ButtonWidth = 114;
constexpr int ButtonHeight = 14;
constexpr int ButtonGap = 4;
constexpr int ButtonsTop = 18;
constexpr int LinePitch = 11;
// Counted for a line starting at the left margin; one starting further right gets the same limit,
// and fill() drops what passes the panel's edge.
constexpr int LetterLimit = (ToolPanelWidth - 2 * Margin) / GlyphSize;

// Draws into a picture it only refers to. Its shapes all end in fill(), the one place that clips,
// so callers may pass positions partly outside the panel.
struct Pen {
  PanelPicture& picture;

  // The right and bottom edges are exclusive; a width or height of zero or less draws nothing.
  void fill(int left, int top, int width, int height, std::uint8_t colour) {
    for (int y = top; y < top + height && y < ToolPanelHeight; ++y)
      for (int x = left; x < left + width && x < ToolPanelWidth; ++x)
        if (x >= 0 && y >= 0) picture.pixels[std::size_t(y) * ToolPanelWidth + x] = colour;
  }
  void frame(int left, int top, int width, int height, std::uint8_t colour) {
    fill(left, top, width, 1, colour);
    fill(left, top + height - 1, width, 1, colour);
    fill(left, top, 1, height, colour);
    fill(left + width - 1, top, 1, height, colour);
  }
  // The screen's font; a letter it lacks is a "?", a UTF-8 letter one "?" in all.
  void text(int x, int y, std::string_view line, std::uint8_t colour) {
    int letters = 0;
    for (std::size_t i = 0; i < line.size() && letters < LetterLimit; ++i) {
      auto c = static_cast<unsigned char>(line[i]);
      // A lead byte takes its continuation bytes (10xxxxxx) with it, so C3 A9 advances one glyph,
      // not two.
      if (c >= 0x80) {
        while (i + 1 < line.size() && (static_cast<unsigned char>(line[i + 1]) & 0xC0) == 0x80) ++i;
        c = '?';
      }
      // Has to come before the lookup: the code minus FirstGlyphCode is used as an index
      // unchecked.
      if (c < FirstGlyphCode || c > LastGlyphCode) c = '?';
      const auto& rows = FontGlyphRows[c - FirstGlyphCode];
      for (int row = 0; row < GlyphSize; ++row)
        for (int col = 0; col < GlyphSize; ++col)
          if (rows[row][col] == '#') fill(x + col, y + row, 1, 1, colour);
      x += GlyphSize;
      ++letters;
    }
  }
  // Each source pixel becomes a square of scale x scale; no colour is treated as transparent.
  void image(int x, int y, const Image& image, int scale) {
    for (int dy = 0; dy < image.height; ++dy)
      for (int dx = 0; dx < image.width; ++dx)
        fill(x + dx * scale, y + dy * scale, scale, scale, image.at(dx, dy));
  }
};

// Drawing and hit testing both use this, so they cannot disagree. Button 3 is column 1, row 1:
// left 4 + 118 = 122, top 18 + 18 = 36, right 236, bottom 50.
Rect buttonRect(std::size_t i) {
  const int column = static_cast<int>(i % 2);
  const int row = static_cast<int>(i / 2);
  const int left = Margin + column * (ButtonWidth + ButtonGap);
  const int top = ButtonsTop + row * (ButtonHeight + ButtonGap);
  return {left, top, left + ButtonWidth, top + ButtonHeight};
}

std::string onOff(std::string_view what, bool on) {
  return std::string(what) + (on ? " SHOWN" : " HIDDEN");
}

}  // namespace

// Repaints the whole panel, so nothing of the earlier picture has to be erased first.
void drawToolPanel(PanelPicture& picture, const ToolPanelContent& content) {
  Pen pen{picture};
  pen.fill(0, 0, ToolPanelWidth, ToolPanelHeight, Black);
  pen.frame(0, 0, ToolPanelWidth, ToolPanelHeight, DarkGrey);
  pen.text(Margin, 6, "TOOLS", Yellow);
  for (std::size_t i = 0; i < content.toolNames.size(); ++i) {
    const Rect r = buttonRect(i);
    // An activeTool past the last name simply highlights no button.
    const bool active = i == content.activeTool;
    if (active) pen.fill(r.left, r.top, r.width(), r.height(), Blue);
    pen.frame(r.left, r.top, r.width(), r.height(), active ? Yellow : LightGrey);
    pen.text(r.left + 4, r.top + 3, content.toolNames[i], active ? Yellow : White);
  }
  // Rounded up, so an odd last button still gets its row: 5 tools take 3 rows, and y becomes 18 +
  // 54 + 4 = 76.
  const std::size_t rows = (content.toolNames.size() + 1) / 2;
  int y = ButtonsTop + static_cast<int>(rows) * (ButtonHeight + ButtonGap) + 4;

  pen.text(Margin, y + 6, "BRUSH", LightGrey);
  pen.frame(Margin + 48, y, 24, 24, LightGrey);
  // Two pixels in from the frame's corner; a 10 x 10 icon doubled leaves one black pixel inside
  // each side.
  if (content.brushIcon) pen.image(Margin + 50, y + 2, *content.brushIcon, 2);
  pen.text(Margin + 80, y + 6, content.brushName.empty() ? "NONE" : content.brushName, White);
  y += 30;

  pen.text(Margin, y, content.fileName.empty() ? "NO FILE" : content.fileName, White);
  y += LinePitch;
  pen.text(Margin, y, content.modified ? "* NOT SAVED" : "SAVED",
           content.modified ? LightRed : LightGreen);
  y += LinePitch;
  pen.text(Margin, y, content.cellLine, LightCyan);
  y += LinePitch;
  pen.text(Margin, y, onOff("TUNNELS", content.tunnelsShown), White);
  y += LinePitch;
  pen.text(Margin, y, onOff("MIST", content.mistShown), White);
  y += LinePitch;
  pen.text(Margin, y, "UNDO", content.canUndo ? White : DarkGrey);
  pen.text(Margin + 56, y, "REDO", content.canRedo ? White : DarkGrey);
  y += LinePitch + 6;

  pen.text(Margin, y, "SHORTCUTS", Yellow);
  y += LinePitch;
  for (const std::string& line : content.shortcutLines) {
    // A line that would not fit whole above the bottom margin is left out, with those after it.
    if (y + GlyphSize > ToolPanelHeight - Margin) break;
    pen.text(Margin, y, line, LightGrey);
    y += LinePitch;
  }
}

// Takes panel pixels, not screen pixels. The gaps belong to no button: x = 117 is still the left
// column, 118 to 121 give nullopt.
std::optional<std::size_t> toolButtonAt(int x, int y, std::size_t buttons) {
  for (std::size_t i = 0; i < buttons; ++i) {
    const Rect r = buttonRect(i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return std::nullopt;
}

}  // namespace mapedit
