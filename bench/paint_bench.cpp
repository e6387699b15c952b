// SPDX-License-Identifier: GPL-3.0-or-later
// The painting tools through the edit loop, as the pointer drives them, next to the key
// passes and the map drawing they stand in for.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/bench_editor.h"
#include "display/run_blocking.h"
#include "gamedata/program_end.h"

namespace mapedit::bench {
namespace {

using Button = InputEvent::Button;

// Input events for an edit loop: the pattern repeats, each `perIteration` events one
// iteration, timed as PassKeys times key bytes.
class PassEvents : public KeySource {
 public:
  PassEvents(benchmark::State& state, std::vector<InputEvent> pattern, std::size_t perIteration)
      : state_(state), pattern_(std::move(pattern)), perIteration_(perIteration) {}

  bool waitForInput(const Screen&) override { return inputWaiting(); }
  bool inputWaiting() override {
    if (done_) return false;
    if (!armed_) {
      if (taken_ % perIteration_ == 0 && !state_.KeepRunning()) {
        done_ = true;
        return false;
      }
      armed_ = true;
    }
    return true;
  }
  InputEvent takeInput() override {
    armed_ = false;
    return pattern_[taken_++ % pattern_.size()];
  }

 private:
  benchmark::State& state_;
  std::vector<InputEvent> pattern_;
  std::size_t perIteration_;
  std::size_t taken_ = 0;
  bool armed_ = false;
  bool done_ = false;
};

InputEvent onCell(InputEvent::Kind kind, CellPosition at, std::uint8_t modifiers = 0) {
  InputEvent event = InputEvent::pointer(kind, 5 * at.x - 3, 5 * at.y - 3, modifiers);
  if (kind != InputEvent::Kind::Move) event.button = Button::Left;
  return event;
}

// A left click on the legend line of a terrain: it picks that brush.
void pick(std::vector<InputEvent>& events, std::uint8_t terrain) {
  const int y = 15 * terrain + 15;
  events.push_back(InputEvent::press(Button::Left, 400, y));
  events.push_back(InputEvent::release(Button::Left, 400, y));
}

void runEditScreen(benchmark::State& state, KeySource& keys, bool plainMap,
                   const std::function<void(Editor&)>& before = {}) {
  auto editor = loadedEditor(keys);
  if (plainMap)
    for (int y = 1; y <= MapRows; ++y)
      for (int x = 1; x <= MapColumns; ++x) editor->document.grid.cell(x, y) = 0;
  if (before) before(*editor);
  try {
    runBlocking(editor->graphics, editor->edit.editScreen());
    state.SkipWithError("the edit screen ended before the benchmark did");
  } catch (const ProgramEnd&) {
  }
}

// One flood of all 6,144 cells, Plains to Hills or back, with its brush picked on the legend
// and its undo step. One iteration is one flood.
void BM_FloodWholeMap(benchmark::State& state) {
  std::vector<InputEvent> events;
  for (std::uint8_t terrain : {3, 0}) {
    pick(events, terrain);
    events.push_back(onCell(InputEvent::Kind::Press, {1, 1}, InputEvent::Ctrl));
    events.push_back(onCell(InputEvent::Kind::Release, {1, 1}, InputEvent::Ctrl));
  }
  PassEvents keys(state, events, 4);
  runEditScreen(state, keys, true);
}
BENCHMARK(BM_FloodWholeMap);

// The same flood made once, then taken back and made again by Ctrl+Z and Ctrl+Y: the screen
// draws the step as the flood drew it. One iteration is one undo or redo.
void BM_UndoFloodWholeMap(benchmark::State& state) {
  const std::vector<InputEvent> events = {InputEvent::key(EditScreen::UndoKey),
                                          InputEvent::key(EditScreen::RedoKey)};
  PassEvents keys(state, events, 1);
  runEditScreen(state, keys, true, [](Editor& editor) {
    editor.document.flood({1, 1}, Brush::terrain(3), false);
    editor.document.endStep();
  });
}
BENCHMARK(BM_UndoFloodWholeMap);

// A stroke across 100 cells, a press, 99 moves of one cell and a release, with its brush
// picked on the legend. One iteration is one stroke.
void BM_Stroke100Cells(benchmark::State& state) {
  std::vector<CellPosition> path;
  for (int x = 1; x <= MapColumns; ++x) path.push_back({x, 10});
  for (int y = 11; path.size() < 100; ++y) path.push_back({MapColumns, y});
  std::vector<InputEvent> events;
  for (std::uint8_t terrain : {3, 0}) {
    pick(events, terrain);
    events.push_back(onCell(InputEvent::Kind::Press, path.front()));
    for (std::size_t k = 1; k < path.size(); ++k)
      events.push_back(onCell(InputEvent::Kind::Move, path[k]));
    events.push_back(onCell(InputEvent::Kind::Release, path.back()));
  }
  PassEvents keys(state, events, events.size() / 2);
  runEditScreen(state, keys, true);
}
BENCHMARK(BM_Stroke100Cells);

// 100 passes of a terrain key, Hills and Plains in turn on the cursor cell. One iteration is
// the 100 passes.
void BM_TerrainKey100Passes(benchmark::State& state) {
  std::vector<InputEvent> events;
  for (int k = 0; k < 100; ++k) events.push_back(InputEvent::key(k % 2 ? 'C' : 'U'));
  PassEvents keys(state, events, 100);
  runEditScreen(state, keys, true);
}
BENCHMARK(BM_TerrainKey100Passes);

}  // namespace
}  // namespace mapedit::bench
