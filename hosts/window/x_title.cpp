// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/window/x_title.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef MAPEDIT_WITH_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace mapedit {

// Sets the X11 window's WM_NAME and WM_ICON_NAME from a UTF-8 title, and does nothing for a null
// window or one not on X11.
void writeOldStyleTitle(SDL_Window* window, const std::string& title) {
#if defined(MAPEDIT_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11) && defined(X_HAVE_UTF8_STRING)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the version is filled in first.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  char* list[] = {const_cast<char*>(title.c_str())};
  XTextProperty text{};
  // A title that cannot be converted keeps what SDL wrote.
  if (Xutf8TextListToTextProperty(info.info.x11.display, list, 1, XStdICCTextStyle, &text) < 0)
    return;
  // A positive result also gets here: it counts unconvertible characters, which were replaced by
  // substitutes.
  XSetWMName(info.info.x11.display, info.info.x11.window, &text);
  XSetWMIconName(info.info.x11.display, info.info.x11.window, &text);
  // Xlib allocated the converted text, so the caller frees it.
  XFree(text.value);
  // Without this the requests could sit in Xlib's output buffer.
  XFlush(info.info.x11.display);
#else
  (void)window;
  (void)title;
#endif
}

}  // namespace mapedit
