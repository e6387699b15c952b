// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/bench_editor.h"

namespace mapedit::bench {

// Gives the benchmarks an editor holding a computed map. Cell (1, 1) gets terrain 11 and the mist
// mark.
void fillVariedMap(Editor& editor) {
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      auto cell = static_cast<std::uint8_t>((x * 7 + y * 3 + x * y) % 16);
      if ((x + 2 * y) % 5 == 0) cell |= TunnelMark;
      if ((x + y) % 2 == 0) cell |= MistMark;
      editor.document.grid.cell(x, y) = cell;
    }
}

std::unique_ptr<Editor> loadedEditor(KeySource& keys) {
  auto editor = std::make_unique<Editor>(keys);
  // Start-up resets the document, so the map is filled and marked loaded after it.
  editor->startUp();
  fillVariedMap(*editor);
  editor->document.setLoaded(true);
  return editor;
}

}  // namespace mapedit::bench
