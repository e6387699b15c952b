// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/map/map_changes.h"

#include "display/map_renderer.h"

namespace mapedit {

// Marks where two blocks differ by painting the edge pixels of each differing cell straight into
// the picture. Cells are counted from 1 and compared through mapCellOffset. A picture whose size
// does not match `size` is left untouched, which keeps every painted pixel within it.
void outlineChangedCells(Image& picture, MapPictureSize size, const GameBlock& before,
                         const GameBlock& after) {
  const int side = size == MapPictureSize::Small ? SmallCellSize : LargeCellSize;
  if (picture.width != side * MapColumns || picture.height != side * MapRows) return;
  const auto paint = [&](int x, int y) {
    picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                   static_cast<std::size_t>(x)] = ChangeOutline;
  };
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      const std::size_t at = mapCellOffset(x, y);
      if (before.bytes[at] == after.bytes[at]) continue;
      const int left = side * (x - 1), top = side * (y - 1);
      // The far edges are inside the cell: with 5-pixel cells, x = 3 spans 10 to 14.
      const int right = left + side - 1, bottom = top + side - 1;
      for (int k = 0; k < side; ++k) {
        paint(left + k, top);
        paint(left + k, bottom);
        paint(left, top + k);
        paint(right, top + k);
      }
    }
}

}  // namespace mapedit
