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

// kind: 0 no brush, 1 a terrain, 2 a mark; the icon is side x side canvas pixels, or none.
EM_JS(void, showTools,
      (int kind, int value, const char* name, int nameSize, const std::uint32_t* icon, int side,
       int tunnels, int mist),
      {
        Module.mapeditHost.toolsChanged({
          brush : kind == 0 ? null : {
            kind : kind == 1 ? 'terrain' : 'mark',
            value,
            name : UTF8ToString(name, nameSize),
            icon : icon ? HEAPU8.slice(icon, icon + 4 * side * side) : null,
            side,
          },
          tunnels : Boolean(tunnels),
          mist : Boolean(mist),
        });
      });

struct MarkName {
  std::uint8_t mark;
  std::string_view name;
};
constexpr std::array<MarkName, 2> MarkNames = {
    {{TunnelMark, "Tunnel mark"}, {MistMark, "Mist mark"}}};

constexpr int IconSide = LargeCellSize;

std::string_view nameOf(const Brush& brush) {
  if (brush.kind == Brush::Kind::Terrain)
    return brush.value < TerrainNames.size() ? TerrainNames[brush.value] : "";
  for (const MarkName& mark : MarkNames)
    if (mark.mark == brush.value) return mark.name;
  return "";
}

}  // namespace

void PageTools::waiting(const Editor& editor) {
  const State now{editor.edit.tools.brush, editor.mapFlags.showTunnels, editor.mapFlags.showMist};
  if (told_ == now) return;
  told_ = now;
  const Brush& brush = now.brush;
  std::array<std::uint32_t, IconSide * IconSide> pixels{};
  const bool withIcon = brush.kind == Brush::Kind::Terrain && brush.value < TerrainNames.size();
  if (withIcon) {
    const Image& sprite = editor.views.sprites.large[brush.value + 1];
    for (int y = 0; y < IconSide; ++y)
      for (int x = 0; x < IconSide; ++x)
        pixels[y * IconSide + x] = CanvasColours[sprite.at(x, y) & 15];
  }
  const std::string_view name = nameOf(brush);
  showTools(static_cast<int>(brush.kind), brush.value, name.data(), static_cast<int>(name.size()),
            withIcon ? pixels.data() : nullptr, IconSide, now.tunnels ? 1 : 0, now.mist ? 1 : 0);
}

}  // namespace mapedit
