#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "display/key_source.h"
#include "display/palette.h"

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

// The two 640 x 480 pages of palette indices. Page 0 is the one on display.
class Screen {
 public:
  Screen();
  const std::uint8_t* page(int n) const { return pages_[n].data(); }
  std::uint8_t* page(int n) { return pages_[n].data(); }
  std::uint8_t pixel(int n, int x, int y) const {
    return pages_[n][static_cast<std::size_t>(y * ScreenWidth + x)];
  }
  // Changes whenever page 0 may have changed, so a host presents only new pictures.
  std::uint64_t version() const { return version_; }
  void touch(int n) {
    if (n == 0) ++version_;
  }

 private:
  std::array<std::vector<std::uint8_t>, 2> pages_;
  std::uint64_t version_ = 1;
};

// The drawing and keyboard services that everything the editor shows goes through.
class Graphics {
 public:
  explicit Graphics(KeySource& keys);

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
  void putImage(int x, int y, const Image& image);
  void setDrawPage(int page) { drawPage_ = page & 1; }
  int drawPage() const { return drawPage_; }

  std::uint8_t readKey();
  bool keyPressed();
  // Blocks until a key byte is waiting and leaves it in the stream.
  void waitForKey();

  static std::uint8_t toUpper(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
  }
  int randomBelow(int n);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  void horizontalLine(int x1, int x2, int y);
  void verticalLine(int x, int y1, int y2);
  std::uint8_t* drawRow(int y) {
    return screen_.page(drawPage_) + static_cast<std::size_t>(y) * ScreenWidth;
  }

  KeySource& keys_;
  Screen screen_;
  bool open_ = false;
  int drawPage_ = 0;
  std::uint8_t colour_ = White;
  std::uint8_t backColour_ = Black;
  std::uint32_t seed_ = 0;
  std::array<std::array<std::uint8_t, 8>, 95> glyphs_{};
};

}  // namespace mapedit
