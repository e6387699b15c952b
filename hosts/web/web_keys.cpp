// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/web_keys.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "display/graphics.h"
#include "gamedata/snapshot_formats.h"
#include "hosts/web/page_events.h"

namespace mapedit {

namespace {

// The page's host object (mapedit-host.js) is the module's `mapeditHost`.
EM_JS(int, takePageEvent, (), { return Module.mapeditHost.takeEvent(); });
// The text lies on the module's heap, sized as its UTF-8 bytes plus one for the closing zero; the
// caller owns it and has to free it.
EM_JS(char*, takeChosenName, (), {
  const name = Module.mapeditHost.takeChosenName();
  const size = lengthBytesUTF8(name) + 1;
  const text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});
EM_JS(void, announceNames, (const char* input, const char* output),
      { Module.mapeditHost.namesChosen(UTF8ToString(input), UTF8ToString(output)); });
EM_JS(void, paintPage, (const std::uint32_t* pixels, int left, int top, int right, int bottom),
      { Module.mapeditHost.paint(HEAPU8.buffer, pixels, left, top, right, bottom); });

}  // namespace

SnapshotNames startingNames(const std::string& input) {
  if (input.empty()) return {"", ""};
  SnapshotNames names{input, editedName(input)};
  announceNames(names.input.c_str(), names.output.c_str());
  return names;
}

void WebKeys::namesChanged(const SnapshotNames& names) {
  announceNames(names.input.c_str(), names.output.c_str());
  if (watch) watch->taken(names.input);
}

// Drains the page's events until takePageEvent gives a negative number. The answer comes from the
// queue and not from that loop, since a tool choice or an event that does not unpack queues
// nothing.
bool WebKeys::inputWaiting() {
  for (int packed; (packed = takePageEvent()) >= 0;) handle(packed);
  return !queue_.empty();
}

// The queue must hold an event, so inputWaiting has to have returned true first.
InputEvent WebKeys::takeInput() {
  const InputEvent event = queue_.front();
  queue_.pop_front();
  return event;
}

void WebKeys::handle(int packed) {
  const auto event = unpackPageEvent(packed);
  if (!event) return;
  if (event->tool) {
    if (watch) watch->chooseTool(*event->tool);
    return;
  }
  if (!event->fileChosen) {
    queue_.push_back(event->input);
    return;
  }
  const std::unique_ptr<char, decltype(&std::free)> name(takeChosenName(), &std::free);
  queue_.push_back(InputEvent::openFile(name.get()));
}

WebKeys::WebKeys()
    : converter_(CanvasColours), pixels_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight) {}

// pixels_ keeps the full row length of the page, so an area at left 8, top 2 starts at 2 *
// ScreenWidth + 8.
void WebKeys::present(const Screen& screen) {
  const auto paint = [&](const Rect& area) {
    converter_.convert(screen, area, pixels_.data() + area.top * ScreenWidth + area.left,
                       ScreenWidth);
    paintPage(pixels_.data(), area.left, area.top, area.right, area.bottom);
  };
  if (!painted_) {
    // The first call paints everything, so the changes gathered so far are taken and dropped.
    // Later calls hand them to shown_ and paint just the bands it returns.
    screen.takeChanged();
    shown_.showWhole(screen);
    paint(WholeScreen);
    painted_ = true;
    return;
  }
  for (const Rect& band : shown_.update(screen, screen.takeChanged())) paint(band);
}

}  // namespace mapedit
