// SPDX-License-Identifier: GPL-3.0-or-later
// The window's cost per frame: page 0 into the window surface's pixels and the hand-over to
// SDL, under a video driver that shows nothing ("dummy" unless SDL_VIDEODRIVER says another).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

#include "bench/bench_editor.h"
#include "display/run_blocking.h"
#include "gamedata/program_end.h"
#include "hosts/window/window_host.h"

namespace mapedit::bench {
namespace {

// Times `change` followed by a frame of what it changed.
template <class Change>
void presentFrames(benchmark::State& state, Change change) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  NoKeys keys;
  auto editor = loadedEditor(keys);
  editor->views.drawFullMap();
  editor->views.drawInfoFrames();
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
    editor.graphics.putImage(100, 100, editor.edit.sprites.small[odd ? 2 : 3]);
  });
}
BENCHMARK(BM_PresentCell);

// An arrow key as a user presses one in the window: the two edit passes of its bytes (the
// cursor moves, the readout is drawn again) and the frame the window then presents. Right and
// Left alternate so that the cursor stays on the map. One iteration is one arrow key.
void BM_ArrowKeyFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  WindowKeys window;
  if (!window.open("mapedit")) {
    state.SkipWithError("no window under the dummy video driver");
    return;
  }
  PassKeys keys(state, std::string_view("\0M\0K", 4), 2,
                [&](const Screen& screen) { window.present(screen); });
  auto editor = loadedEditor(keys);
  try {
    runBlocking(editor->graphics, editor->edit.editScreen());
    state.SkipWithError("the edit screen ended before the benchmark did");
  } catch (const ProgramEnd&) {
  }
}
BENCHMARK(BM_ArrowKeyFrame);

}  // namespace
}  // namespace mapedit::bench
