// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <string_view>

#include "display/views.h"
#include "gamedata/tables.h"

namespace mapedit {

namespace {

// Draws the legend, the command help and the information frames beside the map. buildPanels draws
// the first two and captures them as one picture, which drawInfoFrames puts back, so buildPanels
// has to run first.
struct HelpLine {
  int x, y;
  std::string_view text;
};

constexpr std::array<HelpLine, 23> HelpLines = {{
    {462, 10, "T -show/hide tunnels"},
    {462, 20, "N -show/hide mist"},
    {462, 30, "W -erase/write tunnels"},
    {462, 40, "O -erase/write mist"},
    {462, 50, "G -get"},
    {462, 60, "D -drop"},
    {462, 70, "C -change to plains"},
    {462, 80, "U -change to hills"},
    {462, 90, "F -change to forrest"},
    {462, 100, "Y -change to mountain"},
    {462, 110, "L -change to gate"},
    {462, 120, "J -change to temple"},
    {462, 130, "I -change to pit"},
    {462, 140, "E -change to palace"},
    {462, 150, "A -change to hall"},
    {462, 160, "R -change to hut"},
    {462, 170, "1 -change to tower"},
    {462, 180, "2 -change to fountain"},
    {462, 190, "3 -change to stones"},
    {462, 200, "4 -change to frozen w."},
    {462, 210, "Z -zoom"},
    {463, 220, "ARROWS-move the cursor"},
    {463, 230, "ESC - main menu"},
}};

struct Frame {
  int x1, y1, x2, y2;
};

constexpr Frame LegendFrame = {327, 1, 455, 250};
constexpr Frame HelpFrame = {460, 1, 638, 250};
constexpr std::array<Frame, 3> InfoFrames = {{
    {327, 255, 638, 270},
    {327, 280, 638, 295},
    {327, 305, 638, 320},
}};
constexpr int PanelX = 327;
constexpr int PanelBottom = 250;

}  // namespace

void Views::buildPanels() {
  drawLegend();
  // Sets no colour of its own: it takes the white that drawLegend leaves behind.
  drawCommandHelp();
  panelImage = graphics.captureImage(PanelX, 0, graphics.maxX(), PanelBottom);
}

void Views::drawLegend() {
  graphics.setColour(White);
  for (int i = 1; i <= 16; ++i) {
    // Entries are 15 pixels apart: t is 10 for the first and 235 for the last, whose outer box
    // ends at 247, above the frame's bottom at 250.
    const int t = 15 * i - 5;
    // On the 1-based 5-pixel grid, column 68 starts at pixel 335 and row 3 * i at 15 * i - 5,
    // which is t. The yellow box shares that corner, so it is drawn after the icon.
    drawLargeIcon(i, 68, 3 * i);
    graphics.drawText(355, t, terrainName(i));
    graphics.setColour(Yellow);
    graphics.drawRectangle(335, t, 345, t + 11);
    // White also serves the next entry's name and, after the loop, the legend's frame.
    graphics.setColour(White);
    graphics.drawRectangle(334, t - 1, 346, t + 12);
  }
  graphics.drawRectangle(LegendFrame.x1, LegendFrame.y1, LegendFrame.x2, LegendFrame.y2);
}

void Views::drawCommandHelp() {
  graphics.drawRectangle(HelpFrame.x1, HelpFrame.y1, HelpFrame.x2, HelpFrame.y2);
  for (const HelpLine& line : HelpLines) graphics.drawText(line.x, line.y, line.text);
}

void Views::drawInfoFrames() {
  // These frames start at y = 255, below the captured picture's bottom at 250, so putting it back
  // leaves them alone.
  for (const Frame& f : InfoFrames) graphics.drawRectangle(f.x1, f.y1, f.x2, f.y2);
  graphics.drawText(335, 285, "COORDINATES  X =      Y = ");
  graphics.putImage(PanelX, 0, panelImage);
}

}  // namespace mapedit
