// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/palette.h"
#include "program_support/command_line.h"
#include "tests/support/shared_snapshots.h"
#include "tests/support/test_editor.h"
#include "tools/map/map_command_line.h"

namespace mapedit {
namespace {

namespace fs = std::filesystem;

// Runs the mapedit-map program as a child process and checks its PNGs, exit codes and messages.
// Most tests ask the fixture for a picture from mapedit-map and compare it pixel by pixel with the
// editor's own screen, with another run under different options, or with colours computed here.
// Each test works in its own temporary folder, which holds a newly made d1.sna. The picture
// readers delete the file they have read, so a later run under the same name can't be judged by an
// earlier picture. Pixel access has no bounds check, so picture sizes are to be settled before the
// pixels are walked.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture readPicture(const std::string& path) {
  Picture picture;
  picture.pixels = testing::readPngIndices(path, picture.width, picture.height);
  fs::remove(path);
  return picture;
}

// A 24-bit colour PNG, three bytes a pixel; empty when the file is no such picture.
std::vector<std::uint8_t> readRgbPicture(const std::string& path, int& width, int& height) {
  // The simplified libpng API needs the structure zeroed and its version set before the first
  // call, or the read is refused.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> pixels;
  // After the header is read, format is what the file itself holds. A palette, grey or alpha
  // picture therefore stops here and is not converted to RGB, and width and height keep the
  // caller's values.
  if (png_image_begin_read_from_file(&image, path.c_str()) && image.format == PNG_FORMAT_RGB) {
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // Finishing the read with a row stride of 0 means tightly packed rows, which is the size this
    // macro gives: width x height x 3 bytes here.
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A file that breaks off midway may have filled part of the buffer. Clearing it lets callers
    // test for emptiness alone.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  }
  // Needed when the header was read but the format was not RGB, since then no finishing call has
  // released libpng's state.
  png_image_free(&image);
  fs::remove(path);
  return pixels;
}

// The display flags as mapedit-map's options and as the edit screen's keys.
struct Flags {
  const char* name;
  std::vector<std::string> options;
  const char* keys;
};
// Every combination of the two marks. The plain row sends no key and passes no option, so it also
// pins that both programs start with the marks hidden.
const Flags FlagCases[] = {
    {"plain", {}, ""},
    {"tunnels", {"--tunnels"}, "T"},
    {"mist", {"--mist"}, "N"},
    {"both", {"--tunnels", "--mist"}, "TN"},
};

class MapTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::makeTempFolder();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // snapshot. TearDown still removes the folder.
    ASSERT_EQ(testing::runProgram(folder, "bin/mapedit-demo-snapshot", {"d1.sna"}).exitCode, 0);
  }
  void TearDown() override { fs::remove_all(folder); }

  // mapedit-map's picture of `input` with the options.
  Picture map(std::vector<std::string> options, const std::string& input = "d1.sna") {
    // The two file names go last, after whatever options the caller gave. The vector is taken by
    // value, so the caller's list stays as it was.
    options.insert(options.end(), {input, "map.png"});
    const auto result = testing::runProgram(folder, "bin/mapedit-map", options);
    // ASSERT macros work only in functions returning void, so a failed run is recorded here and
    // the reading below is still tried.
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    return readPicture(folder + "/map.png");
  }
  // The editor's screen after the keys.
  Picture screen(const std::string& keys, const std::string& input = "d1.sna") {
    testing::runHeadless(folder, keys, "screen.png", {input});
    return readPicture(folder + "/screen.png");
  }

  std::string folder;
};

// The pixels of a width x height area that differ between the map from row mapTop on and the
// screen, but for those inside `skip`.
int differences(const Picture& map, int mapTop, const Picture& screen, int width, int height,
                Rect skip = {}) {
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // right and bottom are exclusive and count in screen coordinates, not map rows. With
      // CursorCell the columns 20..24 and the rows 470..474 are left out, 25 pixels in all.
      const bool skipped = x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom;
      // Only the map is shifted by mapTop; the screen is read from its top left corner.
      if (!skipped && map.at(x, mapTop + y) != screen.at(x, y)) ++count;
    }
  return count;
}

// The edit screen's map but for the cursor's cell, column 5, row 95.
constexpr Rect CursorCell = {20, 470, 25, 475};

TEST_F(MapTool, SmallIsTheEditScreensMap) {
  for (const Flags& flags : FlagCases) {
    SCOPED_TRACE(flags.name);
    const Picture picture = map(flags.options);
    // 64 columns and 96 rows of 5-pixel cells. A wrong size must end the test here, because the
    // comparison below would index outside the pixels.
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 480);
    const Picture shown = screen(std::string("LE") + flags.keys);
    // The cursor is drawn on the edit screen but not by mapedit-map, so its cell is left out:
    // column 5 starts at 4 x 5 = 20 and row 95 at 94 x 5 = 470.
    EXPECT_EQ(differences(picture, 0, shown, 320, 480, CursorCell), 0);
  }
}

// The zoom view starts on its last band, rows 49..96; Down goes round to rows 1..48.
TEST_F(MapTool, LargeIsTheZoomViewsBands) {
  for (const Flags& flags : FlagCases) {
    SCOPED_TRACE(flags.name);
    std::vector<std::string> options = flags.options;
    options.insert(options.begin(), {"--size", "large"});
    const Picture picture = map(options);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 960);
    const std::string zoom = std::string("LE") + flags.keys + "Z";
    // With 10-pixel cells a band of 48 rows is 480 pixels high, so row 49 starts at pixel row 480
    // of the map.
    EXPECT_EQ(differences(picture, 480, screen(zoom), 640, 480), 0) << "rows 49..96";
    EXPECT_EQ(differences(picture, 0, screen(zoom + std::string(testing::Down)), 640, 480), 0)
        << "rows 1..48";
  }
}

TEST_F(MapTool, ScaleBlowsEachPixelUp) {
  struct Case {
    const char* size;
    int scale;
  };
  for (const Case c : {Case{"small", 2}, Case{"large", 3}}) {
    SCOPED_TRACE(c.size);
    const Picture base = map({"--size", c.size, "--tunnels", "--mist"});
    // The options come in another order than for the base picture, so this also shows that their
    // order doesn't matter.
    const Picture scaled =
        map({"--tunnels", "--size", c.size, "--scale", std::to_string(c.scale), "--mist"});
    ASSERT_EQ(scaled.width, c.scale * base.width);
    ASSERT_EQ(scaled.height, c.scale * base.height);
    int count = 0;
    // Integer division leads each scaled pixel back to its source: at scale 3, columns 3, 4 and 5
    // all come from base column 1.
    for (int y = 0; y < scaled.height; ++y)
      for (int x = 0; x < scaled.width; ++x)
        count += scaled.at(x, y) != base.at(x / c.scale, y / c.scale);
    EXPECT_EQ(count, 0);
  }
}

// A picture that fits the square is blown up by the largest whole factor, up to the largest
// scale, and stays a palette picture.
TEST_F(MapTool, FitBlowsUpWhatFits) {
  struct Case {
    const char* size;
    int fit;
    int factor;
  };
  // The height decides, being the longer side. The small map is 480 high: 480 holds it once, and
  // 1000 holds 960 but not 1440, so the factor is 2. The large one is 960 high, and 3000 holds
  // 2880, so 3. The last case takes the largest square and expects the factor to stop at
  // MaxMapScale.
  for (const Case c : {Case{"small", 480, 1}, Case{"small", 1000, 2}, Case{"large", 3000, 3},
                       Case{"large", MaxMapFit, MaxMapScale}}) {
    SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.fit));
    const Picture fitted = map({"--size", c.size, "--fit", std::to_string(c.fit)});
    const Picture scaled = map({"--size", c.size, "--scale", std::to_string(c.factor)});
    EXPECT_EQ(fitted.width, scaled.width);
    EXPECT_EQ(fitted.height, scaled.height);
    EXPECT_TRUE(fitted.pixels == scaled.pixels);
  }
}

// A larger one is shrunk to the largest size of its proportions that fits: at a fifth (or a
// tenth) of the map each pixel is the rounded mean colour of one cell.
TEST_F(MapTool, FitShrinksWhatIsLarger) {
  struct Case {
    const char* size;
    int fit;
    int width;
    int height;
    int cell;  // the map's pixels a side of one picture pixel, when whole
  };
  // The map's proportions are 2 to 3 and the width is rounded to the nearest pixel: 128 x 2/3 =
  // 85.3 gives 85, 256 x 2/3 = 170.7 gives 171, and a square of 1 gives 0.67, so 1. A fit of 96
  // makes one pixel of each cell, since the map has 96 rows.
  const Case cases[] = {
      {"small", 96, 64, 96, SmallCellSize},
      {"large", 96, 64, 96, LargeCellSize},
      {"small", 128, 85, 128, 0},
      {"large", 256, 171, 256, 0},
      {"small", 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.fit));
    const auto result = testing::runProgram(
        folder, "bin/mapedit-map",
        {"--mist", "--fit", std::to_string(c.fit), "--size", c.size, "d1.sna", "map.png"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    int width = 0, height = 0;
    // Mean colours need not be in the palette, so the shrunk picture is expected as 24-bit colour
    // and is read by the RGB reader, not through map().
    const std::vector<std::uint8_t> rgb = readRgbPicture(folder + "/map.png", width, height);
    ASSERT_FALSE(rgb.empty()) << "no 24-bit colour PNG";
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // In these cases a picture pixel doesn't cover a whole number of map pixels, so only the size
    // is checked.
    if (c.cell == 0) continue;
    // The same map unshrunk, as palette indices. It is written under the same name, which is free
    // again because the reader above removed the file.
    const Picture full = map({"--mist", "--size", c.size});
    const int area = c.cell * c.cell;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        int sums[3] = {0, 0, 0};
        for (int dy = 0; dy < c.cell; ++dy)
          for (int dx = 0; dx < c.cell; ++dx) {
            const Rgb colour = Palette[full.at(x * c.cell + dx, y * c.cell + dy)];
            sums[0] += colour.r;
            sums[1] += colour.g;
            sums[2] += colour.b;
          }
        // Rounds half up in whole numbers. With an area of 25, a sum of 62 (mean 2.48) gives (124
        // + 25) / 50 = 2, and a sum of 63 (mean 2.52) gives (126 + 25) / 50 = 3.
        for (int k = 0; k < 3; ++k)
          wrong += rgb[static_cast<std::size_t>((y * width + x) * 3 + k)] !=
                   (2 * sums[k] + area) / (2 * area);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Against a snapshot of the same block the picture is the plain one, to the byte of the file.
TEST_F(MapTool, ChangesOfTheSameBlockIsThePlainMap) {
  fs::copy_file(folder + "/d1.sna", folder + "/old.sna");
  const std::vector<std::string> optionSets[] = {
      {}, {"--size", "large", "--tunnels", "--mist"}, {"--scale", "3", "--mist"}, {"--fit", "100"}};
  for (const auto& options : optionSets) {
    std::vector<std::string> plain = options, changes = options;
    plain.insert(plain.end(), {"d1.sna", "plain.png"});
    changes.insert(changes.end(), {"--changes", "old.sna", "d1.sna", "changes.png"});
    // Both files stay in the folder from one option set to the next. Requiring success of both
    // runs keeps a picture left from the previous round out of the comparison.
    ASSERT_EQ(testing::runProgram(folder, "bin/mapedit-map", plain).exitCode, 0);
    const auto result = testing::runProgram(folder, "bin/mapedit-map", changes);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(testing::readFile(folder + "/changes.png"), testing::readFile(folder + "/plain.png"));
  }
}

// A cell whose byte changed, even a bit the picture does not show, gets an outline along its
// edge; every other pixel is the plain map's of the new snapshot.
TEST_F(MapTool, ChangesOutlineEachChangedCell) {
  struct Changed {
    int x, y;
    std::uint8_t flip;
  };
  // Two neighbours, so that each must get its own full outline and not a shared one, and the last
  // cell of the map. The two marks are not drawn without --mist and --tunnels, so those cells
  // differ from the plain map by the outline alone.
  const Changed changed[] = {{10, 20, 0x03}, {11, 20, MistMark}, {64, 96, TunnelMark}};
  std::vector<std::uint8_t> snapshot = testing::readFile(folder + "/d1.sna");
  // Copied before the bytes are flipped: old.sna keeps the earlier block and d1.sna becomes the
  // new one. The flips land from 27 + 0x9BFD - 0x4000 = 23576 bytes into the file on.
  fs::copy_file(folder + "/d1.sna", folder + "/old.sna");
  // A 48K SNA: a 27-byte header, then the memory from 0x4000.
  for (const Changed& c : changed)
    snapshot[27 + 0x9BFD - 0x4000 + mapCellOffset(c.x, c.y)] ^= c.flip;
  testing::writeFile(folder + "/d1.sna", snapshot);
  for (const auto& [size, side] : {std::pair{"small", SmallCellSize}, {"large", LargeCellSize}}) {
    SCOPED_TRACE(size);
    const Picture plain = map({"--size", size});
    const Picture marked = map({"--size", size, "--changes", "old.sna"});
    ASSERT_EQ(marked.width, plain.width);
    ASSERT_EQ(marked.height, plain.height);
    int wrong = 0;
    for (int y = 0; y < plain.height; ++y)
      for (int x = 0; x < plain.width; ++x) {
        // Cells count from 1 and pixels from 0. With 5-pixel cells, x = 47 lies in column 47 / 5 +
        // 1 = 10, at pixel 2 within the cell.
        const int cx = x / side + 1, cy = y / side + 1, dx = x % side, dy = y % side;
        // The outline is one pixel wide and lies inside the cell: 16 of the 25 pixels of a small
        // cell, 36 of the 100 of a large one.
        const bool edge = dx == 0 || dy == 0 || dx == side - 1 || dy == side - 1;
        bool outlined = false;
        for (const Changed& c : changed) outlined |= edge && c.x == cx && c.y == cy;
        wrong += marked.at(x, y) != (outlined ? int{LightMagenta} : plain.at(x, y));
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Snapshots made elsewhere, in the formats libspectrum reads, load as the editor loads them.
TEST_F(MapTool, ReadsWhatTheEditorReads) {
  const auto shared = testing::sharedSnapshots();
  if (!shared) GTEST_SKIP() << "MAPEDIT_SHARED_SNA names no folder of real snapshots";
  for (const char* name : {"gospeccy_hello.z80", "rustzx_nmi.szx"}) {
    const std::string path = (*shared / name).string();
    // The folder may hold only some of these files; one that is absent is passed over.
    if (!fs::exists(path)) continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(differences(map({"--tunnels", "--mist"}, path), 0, screen("LETN", path), 320, 480,
                          CursorCell),
              0);
  }
}

// Every wrong command line, input or output: the exit code, one line on stderr, and no picture.
TEST_F(MapTool, RefusesWithTheEditorsReportsAndWritesNothing) {
  // Three inputs that exist but are no snapshot: a text, an empty file with a snapshot's ending,
  // and a directory.
  testing::writeFile(folder + "/notes.txt", {'h', 'i', '\n'});
  testing::writeFile(folder + "/empty.szx", {});
  fs::create_directory(folder + "/folder");
  const std::string usage = mapUsageLine() + "\n";
  const auto said = [&](const std::string& problem) {
    return "mapedit-map: " + problem + "\n" + usage;
  };
  struct Case {
    std::vector<std::string> args;
    int exitCode;  // -1: as the editor's "L" on the input
    std::string errors;
    std::string shellPrefix = "";
    std::string refused = "";  // the input the editor is to refuse, when not the first argument
  };
  // Some rows pin more than their text. "--changes d1.sna d1.sna" leaves a single file name,
  // because the option takes the first, hence the usage line. old.png doesn't exist, yet the clash
  // of names is what gets reported, so that check comes before the snapshot is opened. "./d1.sna"
  // must be seen as the same file as "d1.sna", which a comparison of the spelling would miss. The
  // ulimit rows cap the size of a written file, so that the write fails after the picture has been
  // made, once each for a scaled, an enlarged and a shrunk one.
  const Case cases[] = {
      {{}, 64, usage},
      {{"d1.sna"}, 64, usage},
      {{"d1.sna", "map.png", "more.png"}, 64, usage},
      {{"--size", "medium", "d1.sna", "map.png"},
       64,
       said("invalid argument 'medium' for '--size'")},
      {{"d1.sna", "map.png", "--size"}, 64, said("option '--size' requires an argument")},
      {{"--scale", "0", "d1.sna", "map.png"}, 64, said("invalid argument '0' for '--scale'")},
      {{"--scale", std::to_string(MaxMapScale + 1), "d1.sna", "map.png"},
       64,
       said("invalid argument '" + std::to_string(MaxMapScale + 1) + "' for '--scale'")},
      {{"--scale", "-2", "d1.sna", "map.png"}, 64, said("invalid argument '-2' for '--scale'")},
      {{"--scale=two", "d1.sna", "map.png"}, 64, said("invalid argument 'two' for '--scale'")},
      {{"--scale", "2x", "d1.sna", "map.png"}, 64, said("invalid argument '2x' for '--scale'")},
      {{"--scale", "", "d1.sna", "map.png"}, 64, said("invalid argument '' for '--scale'")},
      {{"--tunnelz", "d1.sna", "map.png"}, 64, said("unrecognized option '--tunnelz'")},
      {{"--s", "d1.sna", "map.png"},
       64,
       said("option '--s' is ambiguous; possibilities: '--size' '--scale'")},
      {{"--mist=yes", "d1.sna", "map.png"}, 64, said("option '--mist' doesn't allow an argument")},
      {{"-t", "d1.sna", "map.png"}, 64, said("invalid option -- 't'")},
      {{"--fit", "0", "d1.sna", "map.png"}, 64, said("invalid argument '0' for '--fit'")},
      {{"--fit", std::to_string(MaxMapFit + 1), "d1.sna", "map.png"},
       64,
       said("invalid argument '" + std::to_string(MaxMapFit + 1) + "' for '--fit'")},
      {{"--fit", "128px", "d1.sna", "map.png"}, 64, said("invalid argument '128px' for '--fit'")},
      {{"d1.sna", "map.png", "--fit"}, 64, said("option '--fit' requires an argument")},
      {{"--fit", "128", "--scale", "2", "d1.sna", "map.png"},
       64,
       said("only one of --scale and --fit may be given")},
      {{"d1.sna", "", "map.png"}, 64, usage},
      {{"missing.sna", "map.png"}, -1, ""},
      {{"folder", "map.png"}, -1, ""},
      {{"notes.txt", "map.png"}, -1, ""},
      {{"empty.szx", "map.png"}, -1, ""},
      {{"--changes", "", "d1.sna", "map.png"}, 64, said("invalid argument '' for '--changes'")},
      {{"d1.sna", "map.png", "--changes"}, 64, said("option '--changes' requires an argument")},
      {{"--changes", "d1.sna", "d1.sna"}, 64, usage},
      {{"--changes", "notes.txt", "d1.sna", "map.png"}, -1, "", "", "notes.txt"},
      {{"--changes", "d1.sna", "missing.sna", "map.png"}, -1, "", "", "missing.sna"},
      {{"--changes", "old.png", "d1.sna", "old.png"},
       64,
       "mapedit-map: the picture old.png would be written over the snapshot old.png\n"},
      {{"d1.sna", "d1.sna"},
       64,
       "mapedit-map: the picture d1.sna would be written over the snapshot d1.sna\n"},
      {{"d1.sna", "./d1.sna"},
       64,
       "mapedit-map: the picture ./d1.sna would be written over the snapshot d1.sna\n"},
      {{"d1.sna", "no/such/map.png"},
       1,
       "mapedit-map: no/such/map.png: No such file or directory\n"},
      {{"--size", "large", "--scale", "3", "d1.sna", "map.png"},
       1,
       "mapedit-map: map.png: File too large\n",
       "ulimit -f 8;"},
      {{"--size", "large", "--fit", "2000", "d1.sna", "map.png"},
       1,
       "mapedit-map: map.png: File too large\n",
       "ulimit -f 8;"},
      {{"--fit", "300", "d1.sna", "map.png"},
       1,
       "mapedit-map: map.png: File too large\n",
       "ulimit -f 8;"},
  };
  const auto snapshot = testing::readFile(folder + "/d1.sna");
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += " '" + arg + "'";
    SCOPED_TRACE(shown);
    // Listed anew for each case, so that a failure is laid to the command line that caused it.
    const auto before = testing::entriesOf(folder);
    const auto result = testing::runProgram(folder, "bin/mapedit-map", c.args, c.shellPrefix);
    if (c.exitCode < 0) {
      // The editor is run on the refused input and its answer taken as the expected one. The first
      // argument is that input unless --changes comes first, in which case refused names it.
      const auto editor =
          testing::runHeadless(folder, "L", "", {c.refused.empty() ? c.args[0] : c.refused});
      EXPECT_EQ(result.exitCode, editor.exitCode);
      // Without this, both programs accepting the input would pass as agreement.
      EXPECT_NE(result.exitCode, 0);
      EXPECT_EQ(result.errors, editor.errors);
    } else {
      EXPECT_EQ(result.exitCode, c.exitCode);
      EXPECT_EQ(result.errors, c.errors);
    }
    EXPECT_EQ(result.output, "");
    // Also catches a partly written picture left behind when the size limit stops the write.
    EXPECT_EQ(testing::entriesOf(folder), before);
    // Compared by content, for the rows that name d1.sna as the picture to write.
    EXPECT_EQ(testing::readFile(folder + "/d1.sna"), snapshot);
  }
}

TEST_F(MapTool, AnswersHelpAndVersion) {
  // A lone file name is a usage error with exit code 64, but help wins over it, even when -h
  // follows the file name.
  const auto help = testing::runProgram(folder, "bin/mapedit-map", {"d1.sna", "-h"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output, mapHelpText());
  // rfind from position 0 can match only at the start, so this tests that the help text opens with
  // the usage line.
  EXPECT_EQ(help.output.rfind(mapUsageLine() + "\n", 0), 0u);
  const auto version = testing::runProgram(folder, "bin/mapedit-map", {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, std::string("mapedit-map ") + VersionText + "\n");
  EXPECT_EQ(help.errors + version.errors, "");
}

}  // namespace
}  // namespace mapedit
