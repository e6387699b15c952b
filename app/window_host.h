#pragma once

#include <cstdint>
#include <deque>

#include "display/key_source.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace mapedit {

// The editor's screen in an SDL window, and its keyboard as PC key bytes.
class WindowKeys : public KeySource {
 public:
  WindowKeys() = default;
  WindowKeys(const WindowKeys&) = delete;
  WindowKeys& operator=(const WindowKeys&) = delete;
  ~WindowKeys() override;

  // Opens the window; false when there is no display to open it on.
  bool open();

  bool waitForByte(const Screen& screen) override;
  bool byteWaiting() override;
  std::uint8_t takeByte() override;

 private:
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_Event& event);
  void present(const Screen& screen);
  void toggleFullScreen();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool sdlStarted_ = false;
  std::deque<std::uint8_t> queue_;
  bool closed_ = false;
  // The text event SDL sends after a key press that already gave its bytes is dropped.
  bool dropText_ = false;
  // Set when the window needs its picture again (exposed, resized) without a new page.
  bool repaint_ = false;
  // Set when the texture lacks the page (at first, after a device reset).
  bool textureStale_ = true;
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
};

}  // namespace mapedit
