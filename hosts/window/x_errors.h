// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mapedit {

// SDL wakes its own event wait by sending an event to the window, on a connection of its own;
// the X server may answer that the window is gone, and Xlib's default answer to any error is
// to end the program with exit code 1. Only that error is let pass; every other one still ends
// the program as Xlib would. Harmless when the window is not on X: the handler is never called.
void letStaleWakeupsPass();

}  // namespace mapedit
