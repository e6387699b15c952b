// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/support/present.h"
#include "hosts/support/window_layout.h"
#include "input/key_source.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace mapedit {

// The editor's screen in an SDL window, and its keyboard as PC key bytes.
class WindowKeys : public KeySource {
 public:
  WindowKeys() = default;
  WindowKeys(const WindowKeys&) = delete;
  WindowKeys& operator=(const WindowKeys&) = delete;
  ~WindowKeys() override;

  // Opens the window; false, with SDL's reason in `error`, when there is no display to open it
  // on.
  bool open(const std::string& title, std::string& error);
  bool open(const std::string& title) {
    std::string error;
    return open(title, error);
  }

  bool waitForInput(const Screen& screen) override;
  bool inputWaiting() override;
  InputEvent takeInput() override;
  // The title names the new INPUT.
  void namesChanged(const SnapshotNames& names) override;
  // The INPUT of the start, whose folder the chooser opens in (names change later by
  // namesChanged).
  void startWith(const std::string& input) { input_ = input; }
  // The desktop's file chooser, in INPUT's folder; the window keeps its picture meanwhile, and
  // keys typed at it are dropped, since they were meant for the chooser.
  Choice chooseFile(std::string& path) override;
  bool asksForMissingInput() const override { return true; }

  // The window's title as the desktop shows it.
  std::string title() const;

  // Shows `screen` until a key, a click or a close: for a report the program ends with.
  void holdUntilDismissed(const Screen& screen);

  // Shows what changed on page 0 since the last frame, or the whole picture anew when the
  // window needs it (at first, exposed, resized).
  void present(const Screen& screen);

  // Draws the tool panel as the editor stands; with it, a window wider than the picture needs
  // shows the panel beside it, and F1 shows it over the picture where there is no room.
  std::function<void(PanelPicture&)> drawPanel;

 private:
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_Event& event);
  void handleButton(const SDL_Event& event);
  void handleWheel(const SDL_Event& event);
  void handleMotion(const SDL_Event& event);
  // SDL's modifier keys as InputEvent modifier bits.
  static std::uint8_t modifiersOf(std::uint16_t held);
  void handleDrop(const SDL_Event& event);
  // While a chooser is open: the picture is kept, a close is noted, the rest (keys typed at
  // the window rather than the chooser, say) passed over.
  // False once the window is being closed.
  bool waitWhileChoosing();
  // Puts the pixels kept while a chooser is open back in the window.
  void showKept();
  // The screen pixel under a window position; with `nearest`, the picture's pixel nearest it.
  std::optional<ScreenPoint> screenPointOf(int x, int y, bool nearest) const;
  void toggleFullScreen();
  WindowLayout layoutOf(const SDL_Surface& surface) const;
  // The panel drawn anew; true when it differs from the one shown.
  bool panelChanged();
  void paintPanel(SDL_Surface* surface, const WindowLayout& layout);
  void repaint(const Screen& screen, SDL_Surface* surface);
  // Converts `area` of page 0 into the window's pixels; returns the part of the window painted.
  SDL_Rect paint(const Screen& screen, SDL_Surface* surface, const Rect& area);

  SDL_Window* window_ = nullptr;
  bool sdlStarted_ = false;
  // The palette in the window surface's pixel format, which SDL may change on a resize.
  std::uint32_t surfaceFormat_ = 0;
  PixelConverter converter_;
  ShownPage shown_;
  // Pixels on their way to a surface of fewer than 32 bits.
  std::vector<std::uint32_t> converted_;
  std::deque<InputEvent> queue_;
  bool closed_ = false;
  std::string input_;
  // The window's pixels as they were when a chooser opened.
  struct SurfaceFree {
    void operator()(SDL_Surface* surface) const;
  };
  std::unique_ptr<SDL_Surface, SurfaceFree> kept_;
  // One drop may bring several files; the first is the one to open.
  bool dropTaken_ = false;
  // The text event SDL sends after a key press that already gave its bytes is dropped.
  bool dropText_ = false;
  // The modifier keys held as of the last key event handled: SDL's own state runs ahead of the
  // events still queued, and a quick Shift + drag would lose its Shift.
  std::uint8_t modifiers_ = 0;
  // Set when the window needs its whole picture again (exposed, resized).
  bool repaint_ = true;
  PanelPicture panel_;
  // panel_ differs from what the window shows.
  bool panelPending_ = true;
  bool overlay_ = false;
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
};

}  // namespace mapedit
