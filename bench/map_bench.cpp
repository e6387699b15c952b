// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing paths of the map views, and the floors they are measured against: one memcpy (or
// memset) per pixel row over the same area.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_editor.h"

namespace mapedit::bench {
namespace {

void copyRows(benchmark::State& state, int width) {
  std::vector<std::uint8_t> from(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  std::vector<std::uint8_t> to(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint8_t>(i % 16);
  // Hidden from the optimiser: a known length turns the copy into an inline rep movs, which is
  // several times slower here than the library's memcpy and would flatter every ratio.
  auto span = static_cast<std::size_t>(width);
  benchmark::DoNotOptimize(span);
  for (auto _ : state) {
    for (int y = 0; y < ScreenHeight; ++y) {
      const std::size_t offset = static_cast<std::size_t>(y) * ScreenWidth;
      std::memcpy(to.data() + offset, from.data() + offset, span);
    }
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * width * ScreenHeight);
}

void BM_CopyRows320x480(benchmark::State& state) {
  copyRows(state, 320);
}
BENCHMARK(BM_CopyRows320x480);

void BM_CopyRows640x480(benchmark::State& state) {
  copyRows(state, 640);
}
BENCHMARK(BM_CopyRows640x480);

// A redraw only writes: the floor of writing alone, one memset per pixel row.
void BM_Fill320x480(benchmark::State& state) {
  std::vector<std::uint8_t> to(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  auto span = std::size_t{320};
  benchmark::DoNotOptimize(span);
  for (auto _ : state) {
    for (int y = 0; y < ScreenHeight; ++y)
      std::memset(to.data() + static_cast<std::size_t>(y) * ScreenWidth, y & 15, span);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 320 * ScreenHeight);
}
BENCHMARK(BM_Fill320x480);

void BM_DrawFullMap(benchmark::State& state) {
  NoKeys keys;
  auto editor = loadedEditor(keys);
  for (auto _ : state) {
    editor->views.drawFullMap();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * MapColumns * MapRows);
}
BENCHMARK(BM_DrawFullMap);

void BM_DrawFullMapMist(benchmark::State& state) {
  NoKeys keys;
  auto editor = loadedEditor(keys);  // half the cells carry the mist mark
  editor->edit.mapFlags.showMist = true;
  for (auto _ : state) {
    editor->views.drawFullMap();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * MapColumns * MapRows);
}
BENCHMARK(BM_DrawFullMapMist);

void BM_ShowZoomBand(benchmark::State& state) {
  NoKeys keys;
  auto editor = loadedEditor(keys);
  editor->edit.zoomView.state.active = true;
  editor->edit.zoomView.state.band = 2;
  for (auto _ : state) {
    editor->edit.zoomView.showBand();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * MapColumns * 48);
}
BENCHMARK(BM_ShowZoomBand);

void BM_BuildSprites(benchmark::State& state) {
  NoKeys keys;
  auto editor = loadedEditor(keys);
  for (auto _ : state) {
    editor->views.buildSprites();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildSprites);

}  // namespace
}  // namespace mapedit::bench
