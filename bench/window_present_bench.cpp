// SPDX-License-Identifier: GPL-3.0-or-later
// The window's cost per frame: page 0 into the window surface's pixels and the hand-over to
// SDL, under a video driver that shows nothing ("dummy" unless SDL_VIDEODRIVER says another).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/bench_editor.h"
#include "hosts/window/window_host.h"

namespace mapedit::bench {
namespace {

// Times `change` followed by a frame of what it changed.
template <class Change>
void presentFrames(benchmark::State& state, Change change) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  NoKeys keys;
  auto editor = loadedEditor(keys);
  editor->drawFullMap();
  editor->drawInfoFrames();
  WindowKeys window;
  if (!window.open("mapedit")) {
    state.SkipWithError("no window under the dummy video driver");
    return;
  }
  window.present(editor->graphics.screen());
  bool odd = false;
  for (auto _ : state) {
    change(*editor, odd = !odd);
    window.present(editor->graphics.screen());
  }
}

// The whole page changed: cleared in one colour, then the other.
void BM_PresentFull(benchmark::State& state) {
  presentFrames(state, [](Editor& editor, bool odd) {
    editor.graphics.setBackColour(odd ? Blue : Black);
    editor.graphics.clearScreen();
  });
  state.SetBytesProcessed(state.iterations() * ScreenWidth * ScreenHeight * 4);
}
BENCHMARK(BM_PresentFull);

// One 5 x 5 map cell changed, as a key press changes one.
void BM_PresentCell(benchmark::State& state) {
  presentFrames(state, [](Editor& editor, bool odd) {
    editor.graphics.putImage(100, 100, editor.sprites.small[odd ? 2 : 3]);
  });
}
BENCHMARK(BM_PresentCell);

}  // namespace
}  // namespace mapedit::bench
