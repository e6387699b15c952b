// SPDX-License-Identifier: GPL-3.0-or-later
#include <bit>
#include <utility>

#include "editor/refusal_report.h"
#include "editor/tools/flood.h"
#include "editor/tools/rectangle.h"
#include "editor/tools/replace.h"
#include "editor/tools/selection.h"
#include "editor/tools/stroke.h"
#include "screens/edit_screen.h"

namespace mapedit {

namespace {

using Button = InputEvent::Button;
using Kind = InputEvent::Kind;

// The legend line of terrain code c covers x LegendLeft..LegendRight, y 15c + 9 .. 15c + 22.
constexpr int LegendLeft = 334;
constexpr int LegendRight = 450;
constexpr int LegendPitch = 15;
constexpr int LegendTop = 9;
constexpr int LegendLineHeight = 14;
constexpr int TerrainCodes = 16;

// The help lines of "W" and "O", which pick a mark brush.
struct MarkLine {
  int y;
  std::uint8_t mark;
};
// Order matters here: brushFrame takes index 0 for TunnelMark and index 1 for the other mark.
constexpr std::array<MarkLine, 2> MarkLines = {{{30, TunnelMark}, {40, MistMark}}};
constexpr int HelpLeft = 460;
constexpr int HelpRight = 638;

// Colours neither the legend nor the map's cursor uses.
constexpr int BrushFrameColour = LightGreen;
constexpr int RectangleColour = LightGreen;
constexpr int SelectionColour = LightCyan;
// Screen column of the panel image's first column; setBrush subtracts it to turn a screen x into
// an image x.
constexpr int PanelX = 327;

// The cell under a screen pixel, on the map or off it.
CellPosition cellAtPixel(int x, int y) {
  // Cells count from 1, so pixel 0 lies in cell 1. The result can lie past the last column or row;
  // callers test it with onTheMap or pull it back with nearestOnMap.
  return {x / SmallCellSize + 1, y / SmallCellSize + 1};
}

bool onTheMap(CellPosition at) {
  return at.x >= 1 && at.x <= MapColumns && at.y >= 1 && at.y <= MapRows;
}

}  // namespace

Task<> EditScreen::handlePointer(const InputEvent& input) {
  pointerCell_ = views.smallMapCellAt(input.x, input.y);
  // During a drag, events beyond the screen's right edge still go to the drag, so a release out
  // there ends it.
  if (input.x >= ScreenWidth && !tools.drag) {
    pointAtPanel(input);
    co_return;
  }
  // The cursor's readout comes back before a press or release is handled. A move without a drag is
  // left to movePointer, which decides for itself whether hovering goes on.
  if (tools.hovering && (input.kind != Kind::Move || tools.drag)) {
    tools.hovering = false;
    showReadout();
  }
  switch (input.kind) {
    case Kind::Press:
      co_await pressPointer(input);
      break;
    case Kind::Move:
      movePointer(input);
      break;
    case Kind::Release:
      co_await releasePointer(input);
      break;
    default:
      break;
  }
}

Task<> EditScreen::pressPointer(const InputEvent& input) {
  // A second button pressed during a drag is ignored; the drag waits for the release of its own
  // button.
  if (tools.drag) co_return;
  const bool shift = input.held(InputEvent::Shift);
  const bool ctrl = input.held(InputEvent::Ctrl);
  if (input.button == Button::Left && co_await pickFromPanels(input.x, input.y)) co_return;
  const std::optional<CellPosition> cell = views.smallMapCellAt(input.x, input.y);
  if (!cell || input.button == Button::None) co_return;
  // The modifiers say what a left press does in any mode; without them, the mode does.
  ToolMode mode = activeTool_;
  // Ctrl with Shift replaces, Ctrl alone fills, Shift alone draws a rectangle, whichever tool is
  // active.
  if (input.button == Button::Left && (ctrl || shift))
    mode = ctrl ? (shift ? ToolMode::ReplaceAll : ToolMode::Fill) : ToolMode::Rectangle;
  if (input.button == Button::Right) mode = ToolMode::TakeDrop;
  if (input.button == Button::Middle) mode = ToolMode::Select;
  // Moved into tools.drag only by the modes that go on after the press. Fill and replace finish
  // here and borrow just its clear flag and asked mask.
  Drag drag;
  drag.button = input.button;
  drag.from = drag.last = *cell;
  drag.clear = input.held(InputEvent::Alt) || mode == ToolMode::ClearMarks;
  switch (mode) {
    case ToolMode::TakeDrop:
      moveCursorTo(*cell);
      // Runs the same pass as a typed key, so editKey ends the undo step and draws the readout.
      co_await editKey(document.hold().holding ? 'D' : 'G');
      co_return;
    case ToolMode::Select:
    case ToolMode::Copy:
      drag.kind = Drag::Kind::Select;
      drag.copies = mode == ToolMode::Copy;
      drag.tool = std::make_unique<SelectionTool>();
      drag.tool->press(document, *cell);
      // A corner left by the selection key would make the next key pass stretch the selection from
      // it to the cursor, replacing the one dragged here.
      tools.selectionCorner.reset();
      tools.drag = std::move(drag);
      showSelection(CellArea::between(*cell, *cell));
      co_return;
    case ToolMode::Paste:
      moveCursorTo(*cell);
      co_await pasteClipboard();
      // pasteClipboard leaves the step open; for the paste key, editKey closes it.
      document.endStep();
      co_return;
    case ToolMode::PickBrush:
      moveCursorTo(*cell);
      co_await pickBrushAtCursor();
      co_return;
    default:
      break;
  }
  // With no brush, or with a terrain brush while marks are to be cleared, the press only moves the
  // cursor.
  if (!tools.brush.picked() || (mode == ToolMode::ClearMarks && !brushIsMark())) {
    moveCursorTo(*cell);
    co_return;
  }
  showMarksOf(tools.brush);
  if (mode == ToolMode::Fill || mode == ToolMode::ReplaceAll) {
    Change change;
    if (mode == ToolMode::ReplaceAll) {
      ReplaceTool tool(tools.brush, drag.clear);
      change = tool.press(document, *cell);
      drag.asked = tool.asked();
    } else {
      FloodTool tool(tools.brush, drag.clear);
      change = tool.press(document, *cell);
      drag.asked = tool.asked();
    }
    // What stays in asked are the cells the tool wanted but did not change; the refusal is worked
    // out from these.
    drag.asked.remove(change.cells);
    showChange(change);
    // The redrawn cells may have covered the selection's outline. Passing the current selection
    // erases nothing and draws it again.
    showSelection(tools.selection);
    placeCursor(*cell);
    co_await finishEdit(change.allowed, drag.asked);
    co_return;
  }
  if (mode == ToolMode::Rectangle) {
    drag.kind = Drag::Kind::Rectangle;
    drag.tool = std::make_unique<RectangleTool>(tools.brush, drag.clear);
    drag.tool->press(document, *cell);
    drawOutline(drag.area(), RectangleColour);
    tools.drag = std::move(drag);
    co_return;
  }
  drag.kind = Drag::Kind::Stroke;
  drag.tool = std::make_unique<StrokeTool>(tools.brush, drag.clear);
  drag.asked.add(*cell);
  // The first cell is painted at once, but the step stays open until finishEdit or endDrag closes
  // it, so the whole stroke is undone together. A refusal is only noted, because its message would
  // wait for input in the middle of the stroke.
  const Change change = drag.tool->press(document, *cell);
  drag.asked.remove(change.cells);
  drag.refused = !change.allowed;
  showChange(change);
  placeCursor(*cell);
  tools.drag = std::move(drag);
}

void EditScreen::movePointer(const InputEvent& input) {
  const CellPosition at = cellAtPixel(input.x, input.y);
  if (!tools.drag) {
    // Hovering: the readout of the cell under the pointer, the cursor's off the map.
    if (onTheMap(at) && (at.x != cursor.x || at.y != cursor.y)) {
      tools.hovering = true;
      showReadoutOf(at);
    } else if (tools.hovering) {
      tools.hovering = false;
      showReadout();
    }
    return;
  }
  Drag& drag = *tools.drag;
  if (drag.kind == Drag::Kind::Stroke) {
    // The stroke gets the cell unclamped, so its path may leave the map and come back; the other
    // drags keep their corner on the map.
    paintAlong(drag, at);
    return;
  }
  const CellPosition corner = nearestOnMap(at);
  if (corner == drag.last) return;
  // Taken before last changes, since the old outline must be erased where it was drawn.
  const CellArea before = drag.area();
  drag.last = corner;
  drag.tool->move(document, corner);
  if (drag.kind == Drag::Kind::Select) {
    showSelection(drag.area());
    return;
  }
  // Erasing can cut through the selection's outline, so that is drawn again before the new
  // rectangle goes on top.
  eraseOutline(before);
  showSelection(tools.selection);
  drawOutline(drag.area(), RectangleColour);
}

Task<> EditScreen::releasePointer(const InputEvent& input) {
  if (!tools.drag || tools.drag->button != input.button) co_return;
  // The drag is taken out before anything is awaited, so no drag is in progress while a message
  // waits for input.
  Drag drag = *std::exchange(tools.drag, std::nullopt);
  switch (drag.kind) {
    case Drag::Kind::Stroke:
      paintAlong(drag, cellAtPixel(input.x, input.y));
      co_await finishEdit(!drag.refused, drag.asked);
      co_return;
    case Drag::Kind::Select:
      drag.last = nearestOnMap(cellAtPixel(input.x, input.y));
      drag.tool->release(document, drag.last);
      showSelection(drag.area());
      if (drag.copies) co_await copySelection();
      co_return;
    case Drag::Kind::Rectangle: {
      // Uses the corner of the last move, where the outline stands, before the release point
      // replaces it.
      eraseOutline(drag.area());
      drag.last = nearestOnMap(cellAtPixel(input.x, input.y));
      const Change change = drag.tool->release(document, drag.last);
      showChange(change);
      showSelection(tools.selection);
      const CellArea area = drag.area();
      // A rectangle asks for each cell it covers: 3 by 2 asks for 6, and if 4 change, 2 remain to
      // be explained.
      for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) drag.asked.add({x, y});
      drag.asked.remove(change.cells);
      co_await finishEdit(change.allowed, drag.asked);
      co_return;
    }
  }
}

void EditScreen::endDrag() {
  if (!tools.drag) return;
  const Drag drag = *std::exchange(tools.drag, std::nullopt);
  // Closes the step directly instead of through finishEdit, so refusals noted during the stroke
  // are not shown.
  if (drag.kind == Drag::Kind::Stroke) document.endStep();
  if (drag.kind == Drag::Kind::Rectangle) {
    eraseOutline(drag.area());
    showSelection(tools.selection);
  }
  if (drag.kind == Drag::Kind::Select) showSelection(drag.area());
}

void EditScreen::paintAlong(Drag& drag, CellPosition to) {
  if (to == drag.last) return;
  // The pointer can skip cells between two events; the line from the last cell to this one fills
  // them in. Cells off the map are not asked for.
  for (const CellPosition cell : cellsAlong(drag.last, to))
    if (onTheMap(cell)) drag.asked.add(cell);
  const Change change = drag.tool->move(document, to);
  drag.asked.remove(change.cells);
  // Stays set for the rest of the stroke, even if later cells are allowed.
  if (!change.allowed) drag.refused = true;
  showChange(change);
  drag.last = to;
  if (onTheMap(to)) placeCursor(to);
}

Task<> EditScreen::finishEdit(bool allowed, const CellMask& asked) {
  document.endStep();
  if (!allowed) co_await showRefusal(refusalsOf(document.rules(), asked, tools.brush));
}

Task<bool> EditScreen::pickFromPanels(int x, int y) {
  // The test on y is needed: at y = 8 the division gives 0 and the remainder -1, which would pass
  // below as code 0.
  if (x >= LegendLeft && x <= LegendRight && y >= LegendTop) {
    // At y = 40, 31 / 15 gives code 2 with remainder 1, a hit. At y = 23 the remainder is 14, the
    // gap between two lines, so nothing is picked.
    const int code = (y - LegendTop) / LegendPitch;
    if (code < TerrainCodes && (y - LegendTop) % LegendPitch < LegendLineHeight) {
      const auto terrain = static_cast<std::uint8_t>(code);
      if (!MapEdits::mayPaintWith(terrain)) {
        co_await showRefusal(refusalOfBrush(terrain, std::nullopt));
        co_return true;
      }
      const Brush picked = Brush::terrain(terrain);
      // Picking the brush already in hand puts it down.
      setBrush(tools.brush == picked ? Brush{} : picked);
      co_return true;
    }
  }
  if (x < HelpLeft || x > HelpRight) co_return false;
  for (const MarkLine& line : MarkLines)
    if (y >= line.y - 1 && y <= line.y + 8) {
      const Brush picked = Brush::mark(line.mark);
      setBrush(tools.brush == picked ? Brush{} : picked);
      co_return true;
    }
  co_return false;
}

void EditScreen::setBrush(const Brush& brush) {
  if (brush == tools.brush) return;
  // The frame's pixels as the panels were built, then the frame around the picked line.
  if (tools.brush.picked()) {
    const Rect frame = brushFrame(tools.brush);
    const auto putBack = [&](int left, int top, int width, int height) {
      // The image's rows start at screen row 0 and its columns at PanelX: the frame of code 0
      // starts at (332, 8), which is index 8 * width + 5.
      const auto at = static_cast<std::size_t>(top * views.panelImage.width + left - PanelX);
      graphics.putRows(left, top, width, height, &views.panelImage.pixels.at(at),
                       static_cast<std::size_t>(views.panelImage.width));
    };
    // Only the four one-pixel edges are restored. Right and bottom are exclusive, hence the - 1.
    putBack(frame.left, frame.top, frame.width(), 1);
    putBack(frame.left, frame.bottom - 1, frame.width(), 1);
    putBack(frame.left, frame.top, 1, frame.bottom - frame.top);
    putBack(frame.right - 1, frame.top, 1, frame.bottom - frame.top);
  }
  // Changed only after the old frame is gone, as that frame's place is worked out from the old
  // brush.
  tools.brush = brush;
  showToolMarks();
}

Rect EditScreen::brushFrame(const Brush& brush) {
  if (brush.kind == Brush::Kind::Terrain) {
    // Code 2 gives top 38 and bottom 54, so the frame is drawn on rows 38 and 53, just outside the
    // text's rows 39 to 52.
    const int top = LegendTop + LegendPitch * brush.value - 1;
    return {LegendLeft - 2, top, LegendRight + 4, top + LegendLineHeight + 2};
  }
  const int y = brush.value == TunnelMark ? MarkLines[0].y : MarkLines[1].y;
  return {HelpLeft + 1, y - 1, HelpRight, y + 9};
}

void EditScreen::showToolMarks() {
  if (tools.selection) drawOutline(*tools.selection, SelectionColour);
  if (!tools.brush.picked()) return;
  const Rect frame = brushFrame(tools.brush);
  graphics.setColour(BrushFrameColour);
  graphics.drawRectangle(frame.left, frame.top, frame.right - 1, frame.bottom - 1);
  graphics.setColour(White);
}

Task<> EditScreen::pickBrushAtCursor() {
  const std::uint8_t terrain = document.cell(cursorCell()) & TerrainMask;
  if (!MapEdits::mayPaintWith(terrain)) {
    co_await showRefusal(refusalOfBrush(terrain, cursorCell()));
    co_return;
  }
  // Unlike a press on the legend, picking the same terrain again keeps the brush.
  setBrush(Brush::terrain(terrain));
}

void EditScreen::showMarksOf(const Brush& brush) {
  if (brush.kind != Brush::Kind::Mark) return;
  // A flip would hide marks already shown, so it is done only while they are hidden.
  if (brush.value == TunnelMark && !mapFlags.showTunnels) views.flipShowTunnels();
  if (brush.value == MistMark && !mapFlags.showMist) views.flipShowMist();
}

void EditScreen::placeCursor(CellPosition at) {
  if (at.x == cursor.x && at.y == cursor.y) return;
  // Wipes the marker from the old cell while cursor still names it. The new marker is drawn by
  // showReadout.
  redrawMapCell(cursorCell());
  cursor = at;
}

void EditScreen::redrawMapCell(CellPosition at) {
  views.drawMapCell(views.mapCell(at.x, at.y), SmallCellSize * (at.x - 1),
                    SmallCellSize * (at.y - 1));
}

void EditScreen::showChange(const Change& change) {
  if (change.whole) {
    views.drawFullMap();
    return;
  }
  // Past a row's worth of cells, the rows they lie in go in one pass, as the whole map would.
  if (change.cells.moreThan(MapColumns)) {
    for (int y = 1; y <= MapRows;) {
      // The masks' rows count from 0, the map's from 1.
      if (change.cells.rows[y - 1] == 0) {
        ++y;
        continue;
      }
      // With rows 5 to 7 changed, last runs from 5 to 7 and drawMapRows(5, 3) draws them together;
      // the search resumes at row 8.
      int last = y;
      while (last < MapRows && change.cells.rows[last] != 0) ++last;
      views.drawMapRows(y, last - y + 1);
      y = last + 1;
    }
    return;
  }
  // Bit 0 is column 1. Each round clears the lowest set bit, so binary 10100 redraws columns 3 and
  // 5.
  for (int y = 1; y <= MapRows; ++y)
    for (std::uint64_t bits = change.cells.rows[y - 1]; bits != 0; bits &= bits - 1)
      redrawMapCell({std::countr_zero(bits) + 1, y});
}

void EditScreen::redrawArea(const CellArea& area) {
  for (int y = area.top; y <= area.bottom; ++y)
    for (int x = area.left; x <= area.right; ++x) redrawMapCell({x, y});
}

void EditScreen::drawOutline(const CellArea& area, int colour) {
  graphics.setColour(colour);
  graphics.drawRectangle(SmallCellSize * (area.left - 1), SmallCellSize * (area.top - 1),
                         SmallCellSize * area.right - 1, SmallCellSize * area.bottom - 1);
  graphics.setColour(White);
}

void EditScreen::eraseOutline(const CellArea& area) {
  // The outline lies within the area's border cells, so redrawing those four edges removes it and
  // leaves the inner cells alone.
  redrawArea({area.left, area.top, area.right, area.top});
  redrawArea({area.left, area.bottom, area.right, area.bottom});
  redrawArea({area.left, area.top, area.left, area.bottom});
  redrawArea({area.right, area.top, area.right, area.bottom});
}

void EditScreen::showSelection(const std::optional<CellArea>& selection) {
  // The old outline is erased only if the selection differs; an empty one just erases.
  if (tools.selection && tools.selection != selection) eraseOutline(*tools.selection);
  tools.selection = selection;
  if (selection) drawOutline(*selection, SelectionColour);
}

void EditScreen::markSelectionCorner() {
  const CellPosition at = cursorCell();
  if (!tools.selectionCorner) {
    tools.selectionCorner = at;
    showSelection(CellArea::between(at, at));
    return;
  }
  // The second press uses up the corner, so the selection stops following the cursor and the next
  // press starts a new one.
  showSelection(CellArea::between(*std::exchange(tools.selectionCorner, std::nullopt), at));
}

Task<> EditScreen::pasteClipboard() {
  if (tools.clipboard.empty()) co_return;
  const Change change = document.paste(tools.clipboard, cursorCell());
  showChange(change);
  showSelection(tools.selection);
  if (change.allowed) co_return;
  // The cursor and its readout as the paste left them, under the reason.
  showReadout();
  co_await showRefusal(refusalsOf(document.rules(), tools.clipboard, cursorCell()));
}

}  // namespace mapedit
