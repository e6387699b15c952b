// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_editor.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace mapedit::testing {

// Supports the tests with scripted keys, temporary folders, program runs and PNG reading.
// FramedKeys feeds bytes to an editor inside the test process and records the drawn areas at each
// wait. runHeadless instead passes its keys in a file to runProgram, which builds a shell command
// and collects the exit code and both output streams through files in the run folder. Screenshots
// can be read back as palette indices.
std::string repeat(std::string_view keys, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

// Adds one entry to both drawn and frames at each wait, so equal indices belong together. The
// recording comes before the check for remaining bytes, so what the last key drew is kept too.
// takeInput does not check the range itself and may only follow a true result.
bool FramedKeys::waitForInput(const Screen& screen) {
  drawn.push_back(rectsOf(screen.changed()));
  if (frames.empty()) {
    shown_.showWhole(screen);
    screen.takeChanged();
    frames.push_back({WholeScreen});
  } else {
    const auto bands = shown_.update(screen, screen.takeChanged());
    frames.emplace_back(bands.begin(), bands.end());
  }
  return next_ < bytes_.size();
}

std::string makeTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/mapedit-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern holds the new folder's real name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::set<std::string> entriesOf(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readText(const std::string& path) {
  const auto bytes = readFile(path);
  std::filesystem::remove(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

RunResult runProgram(const std::string& folder, const std::string& program,
                     const std::vector<std::string>& args, const std::string& shellPrefix) {
  // Both files lie in the run folder itself; readText deletes them after reading, so a later
  // entriesOf does not list them.
  const std::string errFile = folder + "/.stderr";
  const std::string outFile = folder + "/.stdout";
  std::string command =
      "cd " + quoted(folder) + " && " + shellPrefix + " " +
      quoted(program.starts_with('/') ? program : std::string(MAPEDIT_BINARY_DIR "/") + program);
  for (const std::string& arg : args) command += " " + quoted(arg);
  command += " </dev/null >" + quoted(outFile) + " 2>" + quoted(errFile);
  const int status = std::system(command.c_str());
  RunResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.errors = readText(errFile);
  result.output = readText(outFile);
  return result;
}

RunResult runHeadless(const std::string& folder, std::string_view keys,
                      const std::string& screenshot, const std::vector<std::string>& files) {
  const std::string keyFile = folder + "/.keys";
  // Keys such as Up contain a zero byte, which a command-line argument cannot carry, so they
  // travel in a file.
  writeFile(keyFile, std::vector<std::uint8_t>(keys.begin(), keys.end()));
  std::vector<std::string> args = {"--keys", keyFile};
  if (!screenshot.empty()) args.insert(args.end(), {"--screenshot", screenshot});
  args.insert(args.end(), files.begin(), files.end());
  RunResult result = runProgram(folder, "bin/mapedit-headless", args);
  std::filesystem::remove(keyFile);
  return result;
}

std::vector<std::uint8_t> readPngIndices(const std::string& path, int& width, int& height) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) throw std::runtime_error("cannot open " + path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> pixels;
  // libpng reports a read error by jumping back here with a nonzero value, so f and pixels are
  // created before this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("bad png");
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  png_colorp palette = nullptr;
  int colours = 0;
  png_get_PLTE(png, info, &palette, &colours);
  // Without a palette the count stays 0 and the loop never touches the null pointer.
  bool sameColours = colours == 16;
  for (int i = 0; sameColours && i < 16; ++i)
    sameColours = palette[i].red == Palette[i].r && palette[i].green == Palette[i].g &&
                  palette[i].blue == Palette[i].b;
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 4 || !sameColours) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("not a 4-bit PNG of the 16 colours in order");
  }
  // Must come before the rows are read: unpacked, a 4-bit row fills width bytes, while packed it
  // would hold two pixels in each.
  png_set_packing(png);  // a byte per pixel
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    png_read_row(png, pixels.data() + static_cast<std::size_t>(y) * width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

}  // namespace mapedit::testing
