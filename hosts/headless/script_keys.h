// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <string_view>

#include "input/key_source.h"

namespace mapedit {

// Events from a prepared script; when it runs dry the program ends.
class ScriptKeys : public KeySource {
 public:
  ScriptKeys() = default;
  explicit ScriptKeys(std::string_view bytes) { add(bytes); }
  void add(std::string_view bytes) {
    for (char c : bytes) queue_.push_back(InputEvent::key(static_cast<std::uint8_t>(c)));
  }
  void add(std::uint8_t byte) { queue_.push_back(InputEvent::key(byte)); }
  void add(const InputEvent& event) { queue_.push_back(event); }
  std::size_t remaining() const { return queue_.size(); }

  // Does not block: everything is queued beforehand, so an empty queue is the end.
  bool waitForInput(const Screen&) override { return !queue_.empty(); }
  bool inputWaiting() override { return !queue_.empty(); }
  // Needs an event in the queue, so ask waitForInput() or inputWaiting() first.
  InputEvent takeInput() override {
    const InputEvent event = queue_.front();
    queue_.pop_front();
    return event;
  }

 private:
  std::deque<InputEvent> queue_;
};

// Key bytes read one at a time from a stream such as standard input.
class StreamKeys : public KeySource {
 public:
  explicit StreamKeys(std::istream& in) : in_(in) {}
  bool waitForInput(const Screen&) override { return fill(); }
  bool inputWaiting() override { return fill(); }
  // Takes the byte that fill() holds, reading one if none is held. Call it after a true answer: at
  // the end of the stream there is no new byte to give.
  InputEvent takeInput() override {
    fill();
    has_ = false;
    return InputEvent::key(next_);
  }

 private:
  // Holds at most one byte ahead. While `has_` is set nothing is read, so asking again loses no
  // input.
  bool fill() {
    if (has_) return true;
    const int c = in_.get();
    if (c == std::char_traits<char>::eof()) return false;
    next_ = static_cast<std::uint8_t>(c);
    has_ = true;
    return true;
  }
  // Not owned; the stream must outlive this object.
  std::istream& in_;
  bool has_ = false;
  std::uint8_t next_ = 0;
};

}  // namespace mapedit
