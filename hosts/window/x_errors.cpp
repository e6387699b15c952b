// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/window/x_errors.h"

#include <cstdio>
#include <cstdlib>

#ifdef MAPEDIT_WITH_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace mapedit {

#ifdef MAPEDIT_WITH_X11
namespace {

// Sorts X errors by request and error code together: BadWindow from X_SendEvent returns 0 and the
// program runs on, while BadWindow from another request is printed and ends it.
int onXError(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X Error of failed request:  %s\n  Major opcode of failed request:  %d\n",
               text, error->request_code);
  // Xlib carries on after a handler that returns, so the exit has to be made here.
  std::exit(1);
}

}  // namespace
#endif

void letStaleWakeupsPass() {
#ifdef MAPEDIT_WITH_X11
  // Xlib keeps one handler for the whole process, so this covers SDL's connections too.
  XSetErrorHandler(onXError);
#endif
}

}  // namespace mapedit
