#include <array>

#include "display/views.h"

namespace mapedit {

namespace {

constexpr int SmallCell = 5;
constexpr int LargeCell = 10;
constexpr int ZoomRows = 48;
constexpr int UpKey = 72;
constexpr int DownKey = 80;
constexpr int EscKey = 27;
constexpr std::array<std::uint8_t, 3> ZoomFirstRows = {1, 33, 49};

static_assert(SmallCell * MapColumns <= ScreenWidth && SmallCell * MapRows <= ScreenHeight,
              "the small map lies inside the screen");
static_assert(LargeCell * MapColumns <= ScreenWidth && LargeCell * ZoomRows <= ScreenHeight,
              "a zoom band lies inside the screen");

// Gate, Temple, Pit and Palace keep their picture under the tunnel mark.
constexpr bool keepsPictureUnderTunnel(int icon) {
  return icon >= 5 && icon <= 8;
}

using Sprites = std::array<Image, 19>;

struct CellPicture {
  int icon;
  bool mist;  // the mist sprite goes on top
};

// The one cell-drawing rule of both views.
CellPicture cellPicture(std::uint8_t cell, const EditorState& state) {
  int icon = (cell & TerrainMask) + 1;
  if (state.showTunnels && (cell & TunnelMark) && !keepsPictureUnderTunnel(icon)) icon = TunnelIcon;
  return {icon, state.showMist && (cell & MistMark) != 0};
}

// The pixels every cell byte shows under the display flags as they stand: the rule worked out
// once per redraw for all 256 bytes, so that a cell costs one look-up. mist is null where no
// mist sprite goes on top.
struct CellPictures {
  std::array<const std::uint8_t*, 256> plain;
  std::array<const std::uint8_t*, 256> mist;
};

template <int Size, bool WithMist>
void putCells(Graphics& graphics, const MapGrid& map, int firstRow, int rows,
              const CellPictures& pictures) {
  const Graphics::InsidePuts<Size, Size> puts(graphics);
  for (int k = 0; k < rows; ++k) {
    const std::uint8_t* row = map.row(firstRow + k);
    for (int x = 0; x < MapColumns; ++x) {
      puts.put(Size * x, Size * k, pictures.plain[row[x]]);
      if constexpr (WithMist) {
        if (const std::uint8_t* mist = pictures.mist[row[x]]) puts.put(Size * x, Size * k, mist);
      }
    }
  }
}

// Map rows firstRow.. (1-based) from the top of the screen, a cell every Size pixels.
template <int Size>
void drawMapRows(Views& views, int firstRow, int rows, const Sprites& plain, const Sprites& mist) {
  const EditorState& state = views.state;
  // The working flag of the cell being drawn lives in the rule's result, so the field is
  // false before, between and after the cells.
  views.state.mistHere = false;
  bool fit = true;
  for (int icon = 1; icon <= IconCount; ++icon)
    fit = fit && Graphics::InsidePuts<Size, Size>::fits(plain[icon]) &&
          Graphics::InsidePuts<Size, Size>::fits(mist[icon]);
  if (!fit) {
    // Sprites of another size, or none yet: the general put.
    for (int k = 0; k < rows; ++k) {
      const std::uint8_t* row = views.mapGrid.row(firstRow + k);
      for (int x = 0; x < MapColumns; ++x) {
        const CellPicture picture = cellPicture(row[x], state);
        views.graphics.putImage(Size * x, Size * k, plain[picture.icon]);
        if (picture.mist) views.graphics.putImage(Size * x, Size * k, mist[picture.icon]);
      }
    }
    return;
  }
  CellPictures pictures;
  for (int v = 0; v < 256; ++v) {
    const CellPicture picture = cellPicture(static_cast<std::uint8_t>(v), state);
    pictures.plain[v] = plain[picture.icon].pixels.data();
    pictures.mist[v] = picture.mist ? mist[picture.icon].pixels.data() : nullptr;
  }
  if (state.showMist)
    putCells<Size, true>(views.graphics, views.mapGrid, firstRow, rows, pictures);
  else
    putCells<Size, false>(views.graphics, views.mapGrid, firstRow, rows, pictures);
}

}  // namespace

void Views::drawMapCell(std::uint8_t cell, int x, int y) {
  const CellPicture picture = cellPicture(cell, state);
  graphics.putImage(x, y, sprites.small[picture.icon]);
  if (picture.mist) graphics.putImage(x, y, sprites.smallMist[picture.icon]);
}

void Views::drawFullMap() {
  drawMapRows<SmallCell>(*this, 1, MapRows, sprites.small, sprites.smallMist);
}

void Views::redrawCell() {
  if (state.zoomActive) return;
  state.cursorX = state.drawX;
  state.cursorY = state.drawY;
  state.mistHere = false;
  drawMapCell(mapGrid.cell(state.drawX, state.drawY), SmallCell * (state.drawX - 1),
              SmallCell * (state.drawY - 1));
}

void Views::drawCursor() {
  const int left = SmallCell * (state.cursorX - 1);
  const int top = SmallCell * (state.cursorY - 1);
  graphics.setColour(LightMagenta);
  graphics.drawRectangle(left, top, left + 4, top + 4);
  graphics.setColour(White);
  graphics.drawRectangle(left + 1, top + 1, left + 3, top + 3);
}

void Views::flipShowTunnels() {
  state.showTunnels = !state.showTunnels;
  drawFullMap();
}

void Views::flipShowMist() {
  state.showMist = !state.showMist;
  drawFullMap();
}

void Views::zoomView() {
  graphics.setBackColour(Black);
  state.zoomActive = true;
  state.zoomBand = 1;
  state.zoomKey = UpKey;
  for (;;) {
    if (state.zoomKey == UpKey) {
      state.zoomBand = state.zoomBand == 1 ? 3 : state.zoomBand - 1;
      showZoomBand();
    }
    if (state.zoomKey == DownKey) {
      state.zoomBand = state.zoomBand == 3 ? 1 : state.zoomBand + 1;
      showZoomBand();
    }
    state.zoomKey = graphics.readKey();
    if (state.zoomKey == EscKey) break;
  }
  graphics.clearScreen();
  state.zoomActive = false;
  drawFullMap();
  drawInfoFrames();
}

void Views::showZoomBand() {
  const int band = (state.zoomBand >= 1 && state.zoomBand <= 3) ? state.zoomBand : 1;
  state.zoomFirstRow = ZoomFirstRows[static_cast<std::size_t>(band - 1)];
  graphics.clearScreen();
  drawMapRows<LargeCell>(*this, state.zoomFirstRow, ZoomRows, sprites.large, sprites.largeMist);
}

}  // namespace mapedit
