// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/tools/rectangle.h"

namespace mapedit {

Change RectangleTool::press(Document&, CellPosition at) {
  from_ = last_ = at;
  return {};
}

Change RectangleTool::move(Document&, CellPosition to) {
  last_ = nearestOnMap(to);
  return {};
}

// The release cell replaces the last move's, so the mask is right even when no move came; the
// document is written only here.
Change RectangleTool::release(Document& document, CellPosition at) {
  last_ = nearestOnMap(at);
  return document.paint(area().mask(), brush_, clear_);
}

}  // namespace mapedit
