// SPDX-License-Identifier: GPL-3.0-or-later
// One pass of the edit loop per key byte, driven through the key stream as a user would.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/bench_editor.h"
#include "display/run_blocking.h"
#include "gamedata/program_end.h"

namespace mapedit::bench {
namespace {

void editPasses(benchmark::State& state, std::string_view pattern, int bytesPerIteration) {
  PassKeys keys(state, pattern, bytesPerIteration);
  auto editor = loadedEditor(keys);
  try {
    runBlocking(editor->graphics, editor->edit.editScreen());
    state.SkipWithError("the edit screen ended before the benchmark did");
  } catch (const ProgramEnd&) {
  }
  // Every byte is one pass; the counter shows the time of one.
  state.counters["per_pass"] = benchmark::Counter(
      static_cast<double>(keys.taken()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// An arrow key is two bytes, 0 and the scan code, and so two passes; Right and Left alternate
// so that the cursor stays on the map. One iteration is one arrow key.
void BM_EditPassArrow(benchmark::State& state) {
  editPasses(state, std::string_view("\0M\0K", 4), 2);
}
BENCHMARK(BM_EditPassArrow);

// "T" flips the tunnel display, which redraws the whole map. One iteration is one pass.
void BM_EditPassTunnels(benchmark::State& state) {
  editPasses(state, "T", 1);
}
BENCHMARK(BM_EditPassTunnels);

}  // namespace
}  // namespace mapedit::bench
