// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/page_tools.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "app/editor_app.h"
#include "gamedata/tables.h"
#include "hosts/support/present.h"

namespace mapedit {

namespace {

// Gives the page the tool table on request, and the edit screen's tool status whenever it differs
// from the one last sent. PageTools keeps that last status and compares against it at each wait.
// Texts and icon pixels are copied on the JavaScript side during the call, so the buffers passed
// may be temporary.
EM_JS(void, offerTool,
      (int mode, const char* name, int nameSize, const char* shortcut, int shortcutSize,
       const char* help, int helpSize, int needsBrush),
      {
        Module.mapeditHost.toolRow({
          mode,
          name : UTF8ToString(name, nameSize),
          shortcut : UTF8ToString(shortcut, shortcutSize),
          help : UTF8ToString(help, helpSize),
          needsBrush : Boolean(needsBrush),
        });
      });

// The brush: kind 0 none, 1 a terrain, 2 a mark; its icon is side x side canvas pixels, or
// none. The pointer's cell is 0, 0 off the map.
EM_JS(void, showTools,
      (int tool, int kind, const char* brush, int brushSize, const std::uint32_t* icon, int side,
       const char* file, int fileSize, int flags, int pointerX, int pointerY),
      {
        Module.mapeditHost.toolsChanged({
          tool,
          brush : kind == 0 ? null : {
            // These numbers are Brush::Kind cast to int, so the order of that enum must agree with
            // them.
            kind : kind == 1 ? 'terrain' : 'mark',
            name : UTF8ToString(brush, brushSize),
            icon : icon ? HEAPU8.slice(icon, icon + 4 * side * side) : null,
            side,
          },
          file : UTF8ToString(file, fileSize),
          loaded : Boolean(flags & 1),
          modified : Boolean(flags & 2),
          tunnels : Boolean(flags & 4),
          mist : Boolean(flags & 8),
          canUndo : Boolean(flags & 16),
          canRedo : Boolean(flags & 32),
          pointer : pointerX > 0 ? {x : pointerX, y : pointerY} : null,
        });
      });

struct MarkName {
  std::uint8_t mark;
  std::string_view name;
};
constexpr std::array<MarkName, 2> MarkNames = {
    {{TunnelMark, "Tunnel mark"}, {MistMark, "Mist mark"}}};

constexpr int IconSide = LargeCellSize;

// Gives an empty name for an unknown value. A brush of no kind also runs through the marks, but
// the page gets null for it whatever the name.
std::string_view nameOf(const Brush& brush) {
  if (brush.kind == Brush::Kind::Terrain)
    return brush.value < TerrainNames.size() ? TerrainNames[brush.value] : "";
  for (const MarkName& mark : MarkNames)
    if (mark.mark == brush.value) return mark.name;
  return "";
}

int sizeOf(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

void PageTools::waiting(const Editor& editor) {
  const ToolStatus now = editor.edit.toolStatus();
  // told_ starts empty and an empty optional equals no status, so the first wait sends.
  if (told_ == now) return;
  told_ = now;
  const Brush& brush = now.brush;
  std::array<std::uint32_t, IconSide * IconSide> pixels{};
  // The same bound as in nameOf, so a terrain without a name has no icon either, and the sprite
  // lookup stays within the named terrains.
  const bool withIcon = brush.kind == Brush::Kind::Terrain && brush.value < TerrainNames.size();
  if (withIcon) {
    // Terrain sprites start at index 1: terrain 0 uses sprite 1. The mask below keeps each pixel
    // within the 16 colours.
    const Image& sprite = editor.views.sprites.large[brush.value + 1];
    for (int y = 0; y < IconSide; ++y)
      for (int x = 0; x < IconSide; ++x)
        pixels[y * IconSide + x] = CanvasColours[sprite.at(x, y) & 15];
  }
  const std::string_view name = nameOf(brush);
  // The bits must match those showTools tests. A loaded, modified file with something to undo
  // gives 1 + 2 + 16 = 19.
  const int flags = (now.loaded ? 1 : 0) | (now.modified ? 2 : 0) | (now.tunnelsShown ? 4 : 0) |
                    (now.mistShown ? 8 : 0) | (now.canUndo ? 16 : 0) | (now.canRedo ? 32 : 0);
  // The page tests x alone for being above 0, so this stands for no cell.
  const CellPosition pointer = now.pointerCell.value_or(CellPosition{0, 0});
  showTools(static_cast<int>(now.tool), static_cast<int>(brush.kind), name.data(), sizeOf(name),
            withIcon ? pixels.data() : nullptr, IconSide, now.fileName.data(), sizeOf(now.fileName),
            flags, pointer.x, pointer.y);
}

// The mode sent is the number unpackPageEvent later casts back to a ToolMode, so it must lie below
// the table's size.
void offerTools() {
  for (const ToolRow& row : ToolModes)
    offerTool(static_cast<int>(row.mode), row.name.data(), sizeOf(row.name), row.shortcut.data(),
              sizeOf(row.shortcut), row.help.data(), sizeOf(row.help), row.needsBrush ? 1 : 0);
}

}  // namespace mapedit

extern "C" {

// The page's tool panel is made of the tool table, which this hands over row by row.
EMSCRIPTEN_KEEPALIVE void mapeditTools() {
  // C linkage gives JavaScript a plain name to call, and EMSCRIPTEN_KEEPALIVE keeps the function
  // in the build without a C++ caller.
  mapedit::offerTools();
}

}  // extern "C"
