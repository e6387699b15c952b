// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "editor/tools/brush.h"
#include "editor/tools/cell_area.h"
#include "editor/tools/clipboard.h"
#include "editor/tools/tool.h"
#include "input/key_source.h"

namespace mapedit {

// A button held down over the map, from its press to its release.
struct Drag {
  enum class Kind : std::uint8_t { Stroke, Rectangle, Select };
  Kind kind = Kind::Stroke;
  InputEvent::Button button = InputEvent::Button::Left;
  CellPosition from{1, 1};  // the press cell
  // The cell the pointer was last over; a stroke's may lie off the map.
  CellPosition last{1, 1};
  bool clear = false;    // Alt at the press: a mark brush clears its mark
  bool refused = false;  // the rules refused a cell of it
  bool copies = false;   // a selection copied at its release
  // The cells of the map asked of and not written, for the reasons of a refusal: a cell the
  // rules wrote was allowed, so only these are asked again.
  CellMask asked;
  // The tool the press picked, which makes the edits.
  std::unique_ptr<Tool> tool;
  CellArea area() const { return CellArea::between(from, last); }
};

// What the painting tools keep between events: the brush, the drag under way, the selection
// and what was copied. Nothing is set until the pointer or a tool key is used.
struct PaintTools {
  Brush brush;
  std::optional<Drag> drag;
  std::optional<CellArea> selection;
  // The first corner the selection key marked, waiting for the second.
  std::optional<CellPosition> selectionCorner;
  Clipboard clipboard;
  // The info frames read out the cell under the pointer, not the cursor's.
  bool hovering = false;
};

}  // namespace mapedit
