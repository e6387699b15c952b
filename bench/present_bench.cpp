// The window host's cost per frame: page 0 into 32-bit pixels, without handing them to SDL.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/present.h"
#include "bench/bench_editor.h"

namespace mapedit::bench {
namespace {

void BM_Present(benchmark::State& state) {
  NoKeys keys;
  auto editor = loadedEditor(keys);
  editor->drawFullMap();
  editor->drawInfoFrames();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  for (auto _ : state) {
    presentPage(editor->graphics.screen(), pixels.data());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()) * 4);
}
BENCHMARK(BM_Present);

}  // namespace
}  // namespace mapedit::bench
