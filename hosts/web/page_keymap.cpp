// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/page_keymap.h"

#include <emscripten.h>

#include <string_view>

namespace mapedit {

namespace {

// Hands the key table to the page, one call per key or gesture, through JavaScript functions
// embedded with EM_JS. Texts cross as a pointer and a length and are copied into JavaScript
// strings, so the page keeps no pointer into the program's memory. Each row carries its screen's
// number, as it arrives without the table around it.
EM_JS(void, offerKey,
      (int screen, int byte, int typed, int bar, const char* name, int nameSize, const char* face,
       int faceSize, const char* label, int labelSize, const char* help, int helpSize),
      {
        Module.mapeditHost.keyRow({
          screen,
          byte,
          typed,
          bar,
          name : UTF8ToString(name, nameSize),
          face : UTF8ToString(face, faceSize),
          label : UTF8ToString(label, labelSize),
          help : UTF8ToString(help, helpSize),
        });
      });
EM_JS(void, offerGesture,
      (int screen, const char* modifiers, int modifiersSize, const char* gesture, int gestureSize,
       const char* help, int helpSize),
      {
        Module.mapeditHost.pointerRow({
          screen,
          modifiers : UTF8ToString(modifiers, modifiersSize),
          gesture : UTF8ToString(gesture, gestureSize),
          help : UTF8ToString(help, helpSize),
        });
      });

// The length has to go along because a string_view need not end in a zero byte, where UTF8ToString
// would otherwise stop.
int sizeOf(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

void offerKeymap() {
  for (const ScreenKeys& table : KeyTables) {
    const int screen = static_cast<int>(table.screen);
    // Desktop-only keys are skipped here as in pageControlBytes, so the two stay in step.
    for (const KeyRow& row : table.keys)
      if (!row.desktopOnly)
        offerKey(screen, row.byte, static_cast<int>(row.typed), static_cast<int>(row.bar),
                 row.name.data(), sizeOf(row.name), row.face.data(), sizeOf(row.face),
                 row.label.data(), sizeOf(row.label), row.help.data(), sizeOf(row.help));
    // Gestures have no such filter: each one is handed over.
    for (const PointerRow& row : table.pointer)
      offerGesture(screen, row.modifiers.data(), sizeOf(row.modifiers), row.gesture.data(),
                   sizeOf(row.gesture), row.help.data(), sizeOf(row.help));
  }
}

}  // namespace mapedit
