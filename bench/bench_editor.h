// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "app/editor_app.h"
#include "input/key_source.h"

namespace mapedit::bench {

// Key bytes for an edit loop that never ends on its own: the pattern repeats, and each group of
// `bytesPerIteration` bytes is one benchmark iteration. The group's time runs from the moment
// the loop asks for its first byte to the moment it asks for the next group's, so it covers the
// whole passes of those bytes and nothing else. When the benchmark has enough iterations the
// stream runs dry, which ends the loop with ProgramEnd.
//
// Given `frame`, a group's bytes come as one key press's bytes come from a window: all waiting
// at once, and when they are used up the loop waits, which is when a host presents; `frame`
// presents then, inside the group's time.
class PassKeys : public KeySource {
 public:
  using Frame = std::function<void(const Screen&)>;

  PassKeys(benchmark::State& state, std::string_view pattern, int bytesPerIteration,
           Frame frame = {})
      : state_(state),
        pattern_(pattern),
        bytesPerIteration_(bytesPerIteration),
        frame_(std::move(frame)) {}

  bool waitForInput(const Screen& screen) override {
    if (frame_ && !done_) frame_(screen);
    waited_ = true;
    return inputWaiting();
  }
  bool inputWaiting() override {
    if (done_) return false;
    if (!armed_) {
      if (taken_ % bytesPerIteration_ == 0) {
        if (frame_ && !waited_) return false;
        if (!state_.KeepRunning()) {
          done_ = true;
          return false;
        }
      }
      armed_ = true;
    }
    return true;
  }
  InputEvent takeInput() override {
    armed_ = false;
    waited_ = false;
    return InputEvent::key(static_cast<std::uint8_t>(pattern_[taken_++ % pattern_.size()]));
  }
  std::uint64_t taken() const { return taken_; }

 private:
  benchmark::State& state_;
  std::string_view pattern_;
  int bytesPerIteration_;
  Frame frame_;
  std::uint64_t taken_ = 0;
  bool armed_ = false;
  bool waited_ = false;
  bool done_ = false;
};

// Key source for benchmarks that never read a key.
class NoKeys : public KeySource {
 public:
  bool waitForInput(const Screen&) override { return false; }
  bool inputWaiting() override { return false; }
  InputEvent takeInput() override { return {}; }
};

// Fills the map with every terrain, tunnel marks on a fifth of the cells and mist marks on
// half of them, in a pattern that does not repeat along a row.
void fillVariedMap(Editor& editor);

// An editor after start-up with the varied map loaded.
std::unique_ptr<Editor> loadedEditor(KeySource& keys);

}  // namespace mapedit::bench
