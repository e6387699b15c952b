// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <optional>

#include "display/graphics.h"
#include "input/task.h"

namespace mapedit {

// Runs `task` to its end with the input of the host behind `graphics`, waiting on the host
// whenever nothing is waiting, as a program that owns its loop does; the end of the host's
// input, or what the host throws, ends the wait the task is at.
template <class T>
T runBlocking(Graphics& graphics, Task<T> task) {
  task.start();
  KeySource& keys = graphics.host();
  while (!task.done()) {
    std::optional<InputEvent> next;
    std::exception_ptr failure;
    try {
      if (keys.inputWaiting() || keys.waitForInput(graphics.screen())) next = keys.takeInput();
    } catch (...) {
      failure = std::current_exception();
    }
    if (next)
      graphics.deliver(*next);
    else
      graphics.endInput(failure);
  }
  return task.result();
}

}  // namespace mapedit
