// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/window/window_host.h"
#include "hosts/window/x_errors.h"
#include "hosts/window/x_title.h"
// Before X's headers (by SDL_syswm.h), whose macros clash with the editor's names.
#include "screens/edit_screen.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/graphics.h"
#include "hosts/support/present.h"
#include "hosts/window/file_chooser.h"
#include "program_support/command_line.h"
#include "program_support/program_icon.h"

namespace mapedit {

namespace {

// What one key press gives, when it gives anything by itself; character keys come as text.
struct KeyBytes {
  int count = 0;
  std::array<std::uint8_t, 2> bytes{};
};

constexpr KeyBytes plainByte(std::uint8_t byte) {
  return {1, {byte, 0}};
}
constexpr KeyBytes scanCode(std::uint8_t code) {
  return {2, {0, code}};
}

struct ControlKey {
  SDL_Keycode key;
  std::uint8_t byte;
};
constexpr ControlKey ControlKeys[] = {
    {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
};

struct ScanKey {
  SDL_Keycode key;
  std::uint8_t code;
};
constexpr ScanKey ScanKeys[] = {
    {SDLK_UP, 72},   {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
    {SDLK_END, 79},  {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},   {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},   {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
    {SDLK_F11, 133}, {SDLK_F12, 134},
};

// The keypad with NumLock off; found by position, since what the key means depends on NumLock.
struct KeypadKey {
  SDL_Scancode key;
  std::uint8_t code;
};
constexpr KeypadKey KeypadNavigation[] = {
    {SDL_SCANCODE_KP_8, 72},      {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_6, 77},      {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_9, 73},      {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
};

// PC scan codes of the letters A..Z, which Alt+letter gives after a 0.
constexpr std::array<std::uint8_t, 26> LetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

KeyBytes keyBytes(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
    const int letter = key.sym - SDLK_a;
    if (alt) return scanCode(LetterScanCodes[letter]);
    // Ctrl+Shift+Z is redo where other editors have taught it, the same as Ctrl+Y.
    if (ctrl && key.sym == SDLK_z && (key.mod & KMOD_SHIFT) != 0)
      return plainByte(EditScreen::RedoKey);
    if (ctrl) return plainByte(static_cast<std::uint8_t>(letter + 1));
    return {};
  }
  for (const ControlKey& k : ControlKeys)
    if (k.key == key.sym) return plainByte(k.byte);
  for (const ScanKey& k : ScanKeys)
    if (k.key == key.sym) return scanCode(k.code);
  if ((key.mod & KMOD_NUM) == 0)
    for (const KeypadKey& k : KeypadNavigation)
      if (k.key == key.scancode) return scanCode(k.code);
  return {};
}

constexpr const char* NoDisplayDrivers[] = {"offscreen", "dummy"};
// Moves kept in a row before a new one replaces the last (handleMotion).
constexpr std::size_t MovesPiled = 64;

// The desktop's icon, at a size that halves to a crisp 32 x 32 for a small task bar.
constexpr int WindowIconSize = 64;

void setIcon(SDL_Window* window) {
  std::vector<std::uint8_t> pixels = programIconPixels(WindowIconSize);
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), WindowIconSize, WindowIconSize, 32,
                                         WindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

Placement placement(const SDL_Surface& surface) {
  return placementIn(surface.w, surface.h);
}

std::array<std::uint32_t, 16> coloursIn(const SDL_PixelFormat* format) {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = SDL_MapRGB(format, Palette[i].r, Palette[i].g, Palette[i].b);
  return colours;
}

}  // namespace

WindowKeys::~WindowKeys() {
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

bool WindowKeys::open(const std::string& title, std::string& error) {
  // The window's own surface, drawn by the program and handed to the display as it is. Left to
  // itself SDL would put a GPU renderer behind it, which here costs more time and memory to
  // start than the whole editor and more per frame than the few pixels a key changes.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A program that sits waiting for a key should not keep the screen awake.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Closing the window is a request the editor may answer (edits not saved); only a signal
  // quits at once.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Before SDL opens the display: SDL chains to the handler it finds and puts it back when it
  // closes the display, which is when X reports errors of SDL's wakeups.
  letStaleWakeupsPass();
  const auto failed = [&](std::string reason) {
    error = std::move(reason);
    return false;
  };
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return failed(SDL_GetError());
  sdlStarted_ = true;
  // Without a display SDL quietly picks a driver that shows nothing; only a user may ask for it.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr)
    for (const char* none : NoDisplayDrivers)
      if (std::strcmp(driver, none) == 0)
        return failed(std::string("no display (SDL found only its \"") + driver + "\" driver)");

  SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = fittingScale(usable.w, usable.h);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             ScreenWidth * scale, ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) return failed(SDL_GetError());
  setIcon(window_);
  writeOldStyleTitle(window_, title);
  // The frame is known only once the window is on the screen.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    const int framed = fittingScale(usable.w - left - right, usable.h - top - bottom);
    if (framed < scale) {
      scale = framed;
      SDL_SetWindowSize(window_, ScreenWidth * scale, ScreenHeight * scale);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  SDL_SetWindowMinimumSize(window_, ScreenWidth, ScreenHeight);

  if (SDL_GetWindowSurface(window_) == nullptr) return failed(SDL_GetError());
  SDL_StartTextInput();
  return true;
}

bool WindowKeys::waitForInput(const Screen& screen) {
  inputWaiting();
  for (;;) {
    if (closed_) return false;
    if (!queue_.empty()) return true;
    if (repaint_ || !screen.changed().empty() || panelChanged()) present(screen);
    // SDL 2.26 loses an event when waiting without one to fill.
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
      closed_ = true;
      return false;
    }
    handle(event);
  }
}

bool WindowKeys::inputWaiting() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  return !closed_ && !queue_.empty();
}

InputEvent WindowKeys::takeInput() {
  const InputEvent event = queue_.front();
  queue_.pop_front();
  return event;
}

void WindowKeys::namesChanged(const SnapshotNames& names) {
  input_ = names.input;
  if (!window_) return;
  const std::string title = windowTitle(names.input);
  SDL_SetWindowTitle(window_, title.c_str());
  writeOldStyleTitle(window_, title);
}

std::string WindowKeys::title() const {
  return window_ ? SDL_GetWindowTitle(window_) : "";
}

KeySource::Choice WindowKeys::chooseFile(std::string& path) {
  // The portal puts its dialog over the window it is told of.
  std::string parent;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window_ && SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    char id[32];
    std::snprintf(id, sizeof id, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
    parent = id;
  }
#endif
  // The menu has cleared page 0 by now: what the window showed before the key is kept, as
  // pixels, to be put back whenever the desktop asks for the picture while the chooser is open.
  SDL_Surface* shown = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  kept_.reset(shown ? SDL_DuplicateSurface(shown) : nullptr);
  const Choice choice = chooseSnapshot(
      parent, chooserFolderFor(input_), [this] { return waitWhileChoosing(); }, path);
  kept_.reset();
  repaint_ = true;
  return choice;
}

bool WindowKeys::waitWhileChoosing() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
      case SDL_WINDOWEVENT:
        handle(event);
        break;
      case SDL_DROPFILE:
      case SDL_DROPTEXT:
        SDL_free(event.drop.file);
        break;
      default:
        break;
    }
  }
  if (repaint_) showKept();
  const bool closing = std::any_of(queue_.begin(), queue_.end(), [](const InputEvent& input) {
    return input.kind == InputEvent::Kind::Close;
  });
  return !closed_ && !closing;
}

void WindowKeys::SurfaceFree::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

void WindowKeys::showKept() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || kept_ == nullptr) return;
  if (surface->w == kept_->w && surface->h == kept_->h) {
    SDL_BlitSurface(kept_.get(), nullptr, surface, nullptr);
  } else {
    // Resized meanwhile: the picture part of the kept pixels, placed as the new size places it.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const Placement from = placement(*kept_), to = placement(*surface);
    SDL_Rect source{from.left, from.top, ScreenWidth * from.scale, ScreenHeight * from.scale};
    SDL_Rect target{to.left, to.top, ScreenWidth * to.scale, ScreenHeight * to.scale};
    SDL_BlitScaled(kept_.get(), &source, surface, &target);
  }
  if (SDL_UpdateWindowSurface(window_) == 0) repaint_ = false;
}

void WindowKeys::holdUntilDismissed(const Screen& screen) {
  while (waitForInput(screen)) {
    const InputEvent input = takeInput();
    if (input.kind != InputEvent::Kind::OpenFile) return;
  }
}

void WindowKeys::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          queue_.push_back(InputEvent::close());
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          repaint_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      modifiers_ = modifiersOf(event.key.keysym.mod);
      handleKeyDown(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handleButton(event);
      break;
    case SDL_MOUSEMOTION:
      handleMotion(event);
      break;
    case SDL_MOUSEWHEEL:
      handleWheel(event);
      break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      handleDrop(event);
      break;
    case SDL_KEYUP:
      modifiers_ = modifiersOf(event.key.keysym.mod);
      dropText_ = false;
      break;
    case SDL_TEXTINPUT:
      if (!dropText_)
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          const auto byte = static_cast<std::uint8_t>(*c);
          if (byte >= 32 && byte <= 126) queue_.push_back(InputEvent::key(byte));
        }
      dropText_ = false;
      break;
    default:
      break;
  }
}

void WindowKeys::handleKeyDown(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  if (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT) != 0) {
    if (event.key.repeat == 0) toggleFullScreen();
    dropText_ = true;
    return;
  }
  // F1 goes on to the editor as ever, and shows or hides the panel where there is no room.
  if (key.sym == SDLK_F1 && event.key.repeat == 0 && drawPanel) {
    overlay_ = !overlay_;
    repaint_ = true;
  }
  const KeyBytes bytes = keyBytes(key);
  for (int i = 0; i < bytes.count; ++i) queue_.push_back(InputEvent::key(bytes.bytes[i]));
  dropText_ = bytes.count > 0;
}

std::optional<ScreenPoint> WindowKeys::screenPointOf(int x, int y, bool nearest) const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return std::nullopt;
  // Events come in window coordinates, which a high-density display makes smaller than the
  // surface's pixels.
  int width = surface->w, height = surface->h;
  SDL_GetWindowSize(window_, &width, &height);
  if (width > 0 && height > 0) {
    x = static_cast<int>(static_cast<long long>(x) * surface->w / width);
    y = static_cast<int>(static_cast<long long>(y) * surface->h / height);
  }
  const WindowLayout layout = layoutOf(*surface);
  if (nearest) return nearestLayoutPointAt(layout, x, y);
  return layoutPointAt(layout, x, y);
}

void WindowKeys::handleButton(const SDL_Event& event) {
  // A touch screen sends its own mouse events as well, and taps would act twice.
  if (event.button.which == SDL_TOUCH_MOUSEID) return;
  InputEvent::Button button;
  switch (event.button.button) {
    case SDL_BUTTON_LEFT:
      button = InputEvent::Button::Left;
      break;
    case SDL_BUTTON_MIDDLE:
      button = InputEvent::Button::Middle;
      break;
    case SDL_BUTTON_RIGHT:
      button = InputEvent::Button::Right;
      break;
    default:
      return;
  }
  const bool press = event.type == SDL_MOUSEBUTTONDOWN;
  // A release over the black border still ends a drag, at the nearest pixel.
  const auto point = screenPointOf(event.button.x, event.button.y, !press);
  if (!point) return;
  const std::uint8_t modifiers = modifiers_;
  queue_.push_back(press ? InputEvent::press(button, point->x, point->y, modifiers)
                         : InputEvent::release(button, point->x, point->y, modifiers));
}

void WindowKeys::handleMotion(const SDL_Event& event) {
  if (event.motion.which == SDL_TOUCH_MOUSEID) return;
  const auto point = screenPointOf(event.motion.x, event.motion.y, true);
  if (!point) return;
  const InputEvent move =
      InputEvent::pointer(InputEvent::Kind::Move, point->x, point->y, modifiers_);
  if (!queue_.empty() && queue_.back() == move) return;
  // Every place a drag passes counts, so that a stroke bends where the pointer bent; only when
  // moves pile up beyond what the editor takes between two frames does a new one replace the
  // last, so that a drag never lags behind the pointer (the stroke between is still whole).
  std::size_t movesAtTheEnd = 0;
  for (auto it = queue_.rbegin(); it != queue_.rend() && it->kind == InputEvent::Kind::Move &&
                                  it->modifiers == move.modifiers && movesAtTheEnd < MovesPiled;
       ++it)
    ++movesAtTheEnd;
  if (movesAtTheEnd == MovesPiled) {
    queue_.back() = move;
    return;
  }
  queue_.push_back(move);
}

std::uint8_t WindowKeys::modifiersOf(std::uint16_t held) {
  std::uint8_t modifiers = 0;
  if ((held & KMOD_SHIFT) != 0) modifiers |= InputEvent::Shift;
  if ((held & KMOD_CTRL) != 0) modifiers |= InputEvent::Ctrl;
  if ((held & KMOD_ALT) != 0) modifiers |= InputEvent::Alt;
  return modifiers;
}

void WindowKeys::handleWheel(const SDL_Event& event) {
  if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
  int steps = event.wheel.y;
  if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
  // The wheel means the same wherever the pointer is; over the black border it counts as the
  // nearest pixel of the picture.
  const auto point = screenPointOf(event.wheel.mouseX, event.wheel.mouseY, true);
  if (!point) return;
  const auto kind = steps > 0 ? InputEvent::Kind::WheelUp : InputEvent::Kind::WheelDown;
  for (int i = 0; i < std::abs(steps); ++i)
    queue_.push_back(InputEvent::pointer(kind, point->x, point->y));
}

void WindowKeys::handleDrop(const SDL_Event& event) {
  switch (event.type) {
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
      dropTaken_ = false;
      break;
    case SDL_DROPFILE:
      // A second file of the same drop would count as asking again past "EDITS NOT SAVED".
      if (!dropTaken_ && event.drop.file) queue_.push_back(InputEvent::openFile(event.drop.file));
      dropTaken_ = true;
      break;
    default:
      // Text dragged from elsewhere is no file.
      break;
  }
  SDL_free(event.drop.file);
}

void WindowKeys::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Without a window manager SDL keeps the full-screen size in mind after leaving it, and the
  // picture would be placed for a window that is not there.
  if (full) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  repaint_ = true;
}

void WindowKeys::present(const Screen& screen) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  if (surface->format->format != surfaceFormat_) {
    surfaceFormat_ = surface->format->format;
    converter_ = PixelConverter(surface->format->BytesPerPixel == 4 ? coloursIn(surface->format)
                                                                    : PresentColours);
    repaint_ = true;
  }
  if (repaint_) {
    repaint(screen, surface);
    return;
  }
  const WindowLayout layout = layoutOf(*surface);
  const std::span<const Rect> bands = shown_.update(screen, screen.takeChanged());
  if (bands.empty()) {
    if (layout.panelShown() && panelPending_) paintPanel(surface, layout);
    return;
  }
  // Only the first `count` are filled, and handed over.
  std::array<SDL_Rect, ChangedArea::MaxRects * ShownPage::MaxBands> rects;
  int count = 0;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  for (const Rect& band : bands) {
    const SDL_Rect painted = paint(screen, surface, band);
    if (painted.w > 0) rects[static_cast<std::size_t>(count++)] = painted;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // Over the picture, the panel goes back on after every band.
  if (layout.panelShown() && (panelPending_ || !layout.beside)) paintPanel(surface, layout);
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), count);
}

WindowLayout WindowKeys::layoutOf(const SDL_Surface& surface) const {
  if (!drawPanel) return {placement(surface), {}, false};
  return windowLayout(surface.w, surface.h, overlay_);
}

bool WindowKeys::panelChanged() {
  if (!drawPanel || window_ == nullptr) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || !layoutOf(*surface).panelShown()) return false;
  PanelPicture next;
  drawPanel(next);
  if (next == panel_) return panelPending_;
  panel_ = std::move(next);
  panelPending_ = true;
  return true;
}

void WindowKeys::paintPanel(SDL_Surface* surface, const WindowLayout& layout) {
  panelPending_ = false;
  const Rect shown = layout.panel.intersected({0, 0, surface->w, surface->h});
  if (shown.empty()) return;
  const int scale = layout.picture.scale;
  std::vector<std::uint32_t> pixels(std::size_t(shown.width()) * std::size_t(shown.height()));
  for (int y = shown.top; y < shown.bottom; ++y)
    for (int x = shown.left; x < shown.right; ++x)
      pixels[std::size_t(y - shown.top) * std::size_t(shown.width()) +
             std::size_t(x - shown.left)] =
          PresentColours[panel_.at((x - layout.panel.left) / scale,
                                   (y - layout.panel.top) / scale)];
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  std::uint8_t* target = static_cast<std::uint8_t*>(surface->pixels) +
                         static_cast<std::ptrdiff_t>(shown.top) * surface->pitch +
                         static_cast<std::ptrdiff_t>(shown.left) * surface->format->BytesPerPixel;
  SDL_ConvertPixels(shown.width(), shown.height(), SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                    shown.width() * 4, surface->format->format, target, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const SDL_Rect rect{shown.left, shown.top, shown.width(), shown.height()};
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

void WindowKeys::repaint(const Screen& screen, SDL_Surface* surface) {
  screen.takeChanged();
  shown_.showWhole(screen);
  // Black around the picture; the picture itself is painted over whatever is there.
  const WindowLayout layout = layoutOf(*surface);
  const Placement at = layout.picture;
  const int width = ScreenWidth * at.scale;
  const int height = ScreenHeight * at.scale;
  const std::uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect borders[] = {{0, 0, surface->w, at.top},
                              {0, at.top + height, surface->w, surface->h - at.top - height},
                              {0, at.top, at.left, height},
                              {at.left + width, at.top, surface->w - at.left - width, height}};
  for (const SDL_Rect& border : borders)
    if (border.w > 0 && border.h > 0) SDL_FillRect(surface, &border, black);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  paint(screen, surface, WholeScreen);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (layout.panelShown()) {
    panelChanged();
    paintPanel(surface, layout);
  }
  if (SDL_UpdateWindowSurface(window_) == 0) repaint_ = false;
}

SDL_Rect WindowKeys::paint(const Screen& screen, SDL_Surface* surface, const Rect& area) {
  const Placement at = layoutOf(*surface).picture;
  // Only a window smaller than the picture, at scale 1, cuts it.
  const Rect part = area.intersected(
      {-at.left, -at.top, (surface->w - at.left) / at.scale, (surface->h - at.top) / at.scale});
  if (part.empty()) return {};
  const SDL_Rect painted = {at.left + part.left * at.scale, at.top + part.top * at.scale,
                            part.width() * at.scale, part.height() * at.scale};
  const int bytes = surface->format->BytesPerPixel;
  std::uint8_t* target =
      static_cast<std::uint8_t*>(surface->pixels) +
      static_cast<std::ptrdiff_t>(at.top + part.top * at.scale) * surface->pitch +
      static_cast<std::ptrdiff_t>(at.left + part.left * at.scale) * bytes;
  if (bytes == 4) {
    converter_.convert(screen, part, reinterpret_cast<std::uint32_t*>(target),
                       static_cast<std::size_t>(surface->pitch) / 4, at.scale);
    return painted;
  }
  converted_.resize(static_cast<std::size_t>(painted.w) * static_cast<std::size_t>(painted.h));
  converter_.convert(screen, part, converted_.data(), static_cast<std::size_t>(painted.w),
                     at.scale);
  SDL_ConvertPixels(painted.w, painted.h, SDL_PIXELFORMAT_ARGB8888, converted_.data(),
                    painted.w * 4, surface->format->format, target, surface->pitch);
  return painted;
}

}  // namespace mapedit
