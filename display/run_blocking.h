// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <optional>

#include "display/graphics.h"
#include "input/task.h"

namespace mapedit {

// The next event of the host behind `graphics`, waiting on it when none is waiting, as a
// program that owns its loop does; none at the end of its input, or when it threw `failure`.
inline std::optional<InputEvent> nextFromHost(Graphics& graphics, std::exception_ptr& failure) {
  KeySource& keys = graphics.host();
  try {
    if (keys.inputWaiting() || keys.waitForInput(graphics.screen())) return keys.takeInput();
  } catch (...) {
    failure = std::current_exception();
  }
  return std::nullopt;
}

// Runs `task` to its end with the host's events; the end of the host's input, or what the host
// throws, ends the wait the task is at.
template <class T>
T runBlocking(Graphics& graphics, Task<T> task) {
  task.start();
  while (!task.done()) {
    std::exception_ptr failure;
    if (const std::optional<InputEvent> next = nextFromHost(graphics, failure))
      graphics.deliver(*next);
    else
      graphics.endInput(failure);
  }
  return task.result();
}

}  // namespace mapedit
