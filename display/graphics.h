// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "display/palette.h"
#include "display/piece_rows.h"
#include "input/key_source.h"
#include "input/task.h"

namespace mapedit {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// A rectangle of palette indices copied from a page, row after row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A rectangle of pixels: columns left .. right - 1 of rows top .. bottom - 1.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  // The smallest rectangle that holds both; an empty one adds nothing.
  Rect united(const Rect& other) const {
    if (other.empty()) return *this;
    if (empty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  Rect intersected(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect WholeScreen = {0, 0, ScreenWidth, ScreenHeight};

// The parts of a page drawn on: a few rectangles, none of which overlaps another or shares a
// stretch of edge with it, so that drawing in two places far apart does not make the whole
// box between them look changed.
class ChangedArea {
 public:
  static constexpr std::size_t MaxRects = 16;

  // Takes `area` in. It joins every rectangle it overlaps or touches (and what the union then
  // overlaps or touches); with the list full, the one it grows least.
  void add(const Rect& area);
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  const Rect* data() const { return rects_.data(); }
  const Rect* begin() const { return rects_.data(); }
  const Rect* end() const { return rects_.data() + count_; }

 private:
  void remove(std::size_t index);

  std::array<Rect, MaxRects> rects_{};
  std::size_t count_ = 0;
};

// The two 640 x 480 pages of palette indices. Page 0 is the one on display.
class Screen {
 public:
  Screen();
  const std::uint8_t* page(int n) const { return pages_[n].data(); }
  std::uint8_t* page(int n) { return pages_[n].data(); }
  std::uint8_t pixel(int n, int x, int y) const {
    return pages_[n][static_cast<std::size_t>(y * ScreenWidth + x)];
  }
  // The parts of page 0 drawn on since a host last took them, so that a host presents only
  // those. Some of their pixels may have been drawn back as they were.
  const ChangedArea& changed() const { return changed_; }
  // Hands the changed parts over and starts anew. What a host has taken is no part of the
  // picture, so a host may take it from a screen it only reads.
  ChangedArea takeChanged() const { return std::exchange(changed_, ChangedArea{}); }
  // Marks `area` (inside the screen) of page n as drawn on.
  void touch(int n, const Rect& area) {
    ++drawCount_;
    if (n == 0) changed_.add(area);
  }
  // How often either page was drawn on: the same count twice means nothing was drawn between.
  std::uint64_t drawCount() const { return drawCount_; }

 private:
  std::array<std::vector<std::uint8_t>, 2> pages_;
  mutable ChangedArea changed_;
  std::uint64_t drawCount_ = 0;
};

static_assert(PieceRowPitch == ScreenWidth);

// The drawing and keyboard services that everything the editor shows goes through.
class Graphics {
 public:
  explicit Graphics(KeySource& keys);
  // The one screen of an editor.
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  void openGraphics();
  void closeGraphics();
  bool isOpen() const { return open_; }
  int maxX() const { return ScreenWidth - 1; }
  int maxY() const { return ScreenHeight - 1; }
  void setFullViewport() {}
  void clearScreen();
  void setColour(int colour) { colour_ = static_cast<std::uint8_t>(colour & 15); }
  int colour() const { return colour_; }
  void setBackColour(int colour) { backColour_ = static_cast<std::uint8_t>(colour & 15); }
  void putPixel(int x, int y, int colour);
  void drawRectangle(int x1, int y1, int x2, int y2);
  void drawText(int x, int y, std::string_view text);
  Image captureImage(int x1, int y1, int x2, int y2) const;
  // Copies the image with its top-left corner at (x, y), clipped at the screen's edges.
  void putImage(int x, int y, const Image& image);
  // Copies width x height pixels, rows `pitch` bytes apart in `source`, to (x, y), clipped.
  void putRows(int x, int y, int width, int height, const std::uint8_t* source, std::size_t pitch);
  // Puts Height rows of `count` pieces side by side from (x, y), as one image 10 pixels wide per
  // piece, clipped at the screen's edges; pieceAt(k) gives piece k.
  template <int Height, class PieceAt>
  void putPieces(int x, int y, int count, PieceAt pieceAt);
  // The same for `bands` such rows of pieces one under the other from (x, y), each `height`
  // pixels high, the pieces looked up from the cells of each band.
  void putPieceBands(int x, int y, int count, int bands, int height, const PieceSource& source);
  // Puts pieces by `path` from now on, in place of the widest this CPU runs.
  void useRowPath(RowPath path) { putPieceRows_ = pieceRowsOf(path); }
  void setDrawPage(int page) { drawPage_ = page & 1; }
  int drawPage() const { return drawPage_; }

  // A wait for the next event, which suspends the coroutine that awaits it until the host hands
  // one over (deliver); when the input has ended it throws ProgramEnd{0}.
  class InputWait {
   public:
    enum class Mode : std::uint8_t { Take, Peek, Key };
    InputWait(Graphics& graphics, Mode mode) : graphics_(graphics), mode_(mode) {}
    bool await_ready();
    void await_suspend(coro::coroutine_handle<> waiting);
    InputEvent await_resume();

   private:
    Graphics& graphics_;
    Mode mode_;
  };
  // The next event, key or pointer, for a screen that gives clicks a meaning.
  InputWait readInput() { return {*this, InputWait::Mode::Take}; }
  // The next event, left in the stream.
  InputWait peekInput() { return {*this, InputWait::Mode::Peek}; }
  // Waits until a key, a button press or the wheel is waiting and leaves it in the stream, so
  // that a click can dismiss a message as a key does and then be handled as usual. Moves and
  // releases before it are passed over.
  InputWait waitForKey() { return {*this, InputWait::Mode::Key}; }
  // The next key byte; pointer events and files to open before it are passed over, and a
  // request to close ends the program.
  Task<std::uint8_t> readKey();

  // Whether a coroutine waits for input, which only deliver or endInput may then resume.
  bool waiting() const { return static_cast<bool>(waiter_); }
  // Hands the waiting coroutine the next event and runs it until it waits again or ends; a wait
  // that passes moves and releases over takes them and goes on waiting.
  void deliver(const InputEvent& input);
  // No event will come: the waiting coroutine's wait throws `reason`, or ProgramEnd{0} without
  // one. A later wait waits again, as a host's input may have more by then.
  void endInput(std::exception_ptr reason = nullptr);

  static std::uint8_t toUpper(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
  }
  int randomBelow(int n);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  // The host behind the input, for what else it offers.
  KeySource& host() { return keys_; }

 private:
  void horizontalLine(int x1, int x2, int y);
  void verticalLine(int x, int y1, int y2);
  // Marks the part of the rectangle that lies on the screen as drawn on.
  void touched(int left, int top, int right, int bottom);
  std::uint8_t* drawRow(int y) {
    return screen_.page(drawPage_) + static_cast<std::size_t>(y) * ScreenWidth;
  }

  void resumeWaiter() { std::exchange(waiter_, {}).resume(); }

  KeySource& keys_;
  // An event taken from the source but not yet handed out.
  std::optional<InputEvent> ahead_;
  // The coroutine waiting for input, and whether it passes moves and releases over.
  coro::coroutine_handle<> waiter_;
  bool passOverMoves_ = false;
  std::exception_ptr endedBy_;
  Screen screen_;
  bool open_ = false;
  int drawPage_ = 0;
  std::uint8_t colour_ = White;
  std::uint8_t backColour_ = Black;
  std::uint32_t seed_ = 0;
  std::array<std::array<std::uint8_t, 8>, 95> glyphs_{};
  PutPieceRows putPieceRows_ = pieceRowsOf(chosenRowPath());
};

// The numbers 0 .. 63, cells that give each piece of a table of them.
inline constexpr auto PieceNumbers = [] {
  std::array<std::uint8_t, ScreenWidth / PieceWidth> numbers{};
  for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = static_cast<std::uint8_t>(k);
  return numbers;
}();

template <int Height, class PieceAt>
void Graphics::putPieces(int x, int y, int count, PieceAt pieceAt) {
  std::array<const std::uint8_t*, PieceNumbers.size()> pieces{};
  const int inTable = std::min(count, static_cast<int>(pieces.size()));
  for (int k = 0; k < inTable; ++k) pieces[static_cast<std::size_t>(k)] = pieceAt(k);
  if (count > inTable) {
    for (int k = 0; k < count; ++k)
      putRows(x + PieceWidth * k, y, PieceWidth, Height, pieceAt(k), PieceSlot);
    return;
  }
  putPieceBands(x, y, count, 1, Height, PieceSource{pieces.data(), nullptr, PieceNumbers.data()});
}

}  // namespace mapedit
