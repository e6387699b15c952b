// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-demo-snapshot PATH: writes the demo snapshot a new user starts from, our own 48K
// snapshot of 49,179 bytes, the same on every run. Prints nothing when it succeeds.
//
// The machine sits in a loop at 0x8000 (EI; HALT; JR 0x8000) with its return address
// on the stack at SP 0xFF40, interrupt mode 1, the screen blank (white paper, black ink).
//
// The game block: a landscape of plains, forests, hills and three mountain ranges (one across
// rows 13..15, one down the middle from row 28 to 62, one in the south-east around row 76),
// frozen wastes along the top rows (row 1 is north), scattered special places, tunnels under
// the ranges with a Gate at each end, and mist in the north and on an eastern forest.
// Columns and rows are the editor's (1-based); the tables hold column - 1 and row - 1.
//
// Around the edit screen's start cell, column 5, row 95 (columns 1..14, rows 86..96 plain):
//   (5, 95)   Plains, the start cell
//   (7, 95)   Fortress of character 20 (free), two presses right of the start
//   (3, 93)   City of character 21 (free)
//   (13, 90)  City with characters 22 and 23 both recorded on it
//   (10, 93)  Fortress of character 5 (fixed)
//   (6, 92)   the fixed place: Plains
//   (2, 95)   Plains with the tunnel mark; (3, 91) Plains with the mist mark
//   (18, 88)  Fortress with nobody recorded on it
// The fixed characters: 1 City (41, 22), 2 City (20, 40), 5 Fortress (10, 93),
// 55 Fortress (52, 35), 110 City (33, 70), 118 Fortress (58, 88), 128 City (14, 20).
// Every other stronghold is in the Strongholds table below. The characters without a
// stronghold (46..54, 56..109, 111..117, 119..127) stand on open cells, one to a cell.
// Owners: a stronghold's character serves the nearest of the fixed characters 1, 2, 5, 55,
// 110 and 118, who serve themselves; a character in the field serves the character of the
// nearest stronghold. Character 128's owner byte is character 1's second column copy, 40.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_block.h"
#include "gamedata/output_file.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/tables.h"
#include "program_support/command_line.h"

namespace {

using namespace mapedit;

constexpr std::size_t HeaderSize = 27;
constexpr std::size_t MemorySize = 49152;
constexpr unsigned MemoryStart = 0x4000;
constexpr unsigned BlockAddress = 0x9BFD;

constexpr std::uint8_t Plains = 0;
constexpr std::uint8_t Mountains = 1;
constexpr std::uint8_t Forest = 2;
constexpr std::uint8_t Hills = 3;
constexpr std::uint8_t Gate = 4;
constexpr std::uint8_t Fortress = FortressCode;
constexpr std::uint8_t City = CityCode;
constexpr std::uint8_t FrozenWastes = 15;

struct Stronghold {
  int character;  // 0: nobody recorded on it
  std::uint8_t terrain;
  int x;
  int y;
};

constexpr Stronghold Strongholds[] = {
    // The fixed characters.
    {1, City, 41, 22},
    {2, City, 20, 40},
    {5, Fortress, 10, 93},
    {55, Fortress, 52, 35},
    {110, City, 33, 70},
    {118, Fortress, 58, 88},
    {128, City, 14, 20},
    // Near the start cell.
    {20, Fortress, 7, 95},
    {21, City, 3, 93},
    {22, City, 13, 90},
    {23, City, 13, 90},
    {0, Fortress, 18, 88},
    // The rest of the free characters' strongholds, north to south.
    {45, Fortress, 58, 8},
    {8, Fortress, 34, 8},
    {43, Fortress, 20, 10},
    {6, Fortress, 47, 14},
    {44, City, 38, 16},
    {40, City, 26, 18},
    {7, City, 58, 20},
    {3, Fortress, 6, 24},
    {4, City, 22, 26},
    {11, Fortress, 44, 28},
    {12, City, 60, 32},
    {9, Fortress, 12, 33},
    {10, City, 28, 34},
    {13, Fortress, 5, 44},
    {16, City, 42, 44},
    {17, Fortress, 56, 46},
    {14, City, 16, 50},
    {39, Fortress, 34, 50},
    {42, City, 2, 52},
    {15, Fortress, 25, 56},
    {19, Fortress, 47, 56},
    {24, City, 62, 58},
    {18, City, 8, 60},
    {27, Fortress, 40, 64},
    {25, Fortress, 18, 66},
    {28, City, 54, 66},
    {33, Fortress, 61, 72},
    {29, Fortress, 4, 74},
    {26, City, 27, 76},
    {32, City, 46, 76},
    {30, City, 12, 80},
    {31, Fortress, 37, 82},
    {41, Fortress, 52, 84},
    {34, City, 22, 86},
    {36, City, 41, 90},
    {35, Fortress, 30, 92},
    {37, Fortress, 50, 94},
    {38, City, 62, 94},
};

constexpr std::array<int, 6> Lords = {1, 2, 5, 55, 110, 118};
constexpr int Character1Column = 41;  // so that character 128's owner byte reads 40

struct Segment {
  int x1, y1, x2, y2;
};
constexpr Segment MountainRanges[] = {
    {4, 15, 30, 13}, {30, 13, 60, 14}, {32, 28, 30, 45}, {30, 45, 35, 62}, {44, 78, 63, 74},
};
// Straight tunnels with a Gate at each end.
constexpr Segment Tunnels[] = {{26, 45, 34, 45}, {24, 10, 24, 19}, {52, 70, 52, 80}};

struct SpecialPlace {
  std::uint8_t terrain;
  int count;
};
constexpr SpecialPlace SpecialPlaces[] = {
    {Gate, 2}, {5, 3}, {6, 2}, {7, 2}, {9, 3}, {10, 7}, {11, 5}, {13, 3}, {14, 4},
};

// The corner around the start cell is laid out by hand.
constexpr int CornerRight = 14;
constexpr int CornerTop = 86;
struct MarkedCell {
  int x;
  int y;
  std::uint8_t marks;
};
constexpr MarkedCell CornerMarks[] = {{2, 95, TunnelMark}, {3, 91, MistMark}};

bool inCorner(int x, int y) {
  return x <= CornerRight && y >= CornerTop;
}

std::uint32_t mix(std::uint32_t a) {
  a ^= a >> 16;
  a *= 0x7FEB352Du;
  a ^= a >> 15;
  a *= 0x846CA68Bu;
  a ^= a >> 16;
  return a;
}

std::uint32_t hash(int x, int y, int seed) {
  return mix(static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
             static_cast<std::uint32_t>(seed) * 83492791u);
}

// Smooth value noise in 0..65535 on a lattice of `cell` cells, integers only so that every
// compiler gives the same map.
int noise(int x, int y, int cell, int seed) {
  auto corner = [&](int gx, int gy) { return static_cast<int>(hash(gx, gy, seed) & 0xFFFF); };
  auto smooth = [](int w) { return w * w * (768 - 2 * w) / 65536; };  // w, result in 0..256
  const int gx = x / cell, gy = y / cell;
  const int sx = smooth((x % cell) * 256 / cell), sy = smooth((y % cell) * 256 / cell);
  const int top = corner(gx, gy) + (corner(gx + 1, gy) - corner(gx, gy)) * sx / 256;
  const int bottom = corner(gx, gy + 1) + (corner(gx + 1, gy + 1) - corner(gx, gy + 1)) * sx / 256;
  return top + (bottom - top) * sy / 256;
}

// Squared distance from a cell to a segment, in 1/1024 cells.
std::int64_t distanceSquared(int x, int y, const Segment& s) {
  const std::int64_t dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const std::int64_t length = dx * dx + dy * dy;
  std::int64_t t = length == 0 ? 0 : ((x - s.x1) * dx + (y - s.y1) * dy) * 1024 / length;
  t = t < 0 ? 0 : (t > 1024 ? 1024 : t);
  const std::int64_t ex = (x - s.x1) * 1024 - dx * t, ey = (y - s.y1) * 1024 - dy * t;
  return ex * ex + ey * ey;
}

bool nearRange(int x, int y, int radius1024) {
  const std::int64_t limit = static_cast<std::int64_t>(radius1024) * radius1024;
  for (const Segment& range : MountainRanges)
    if (distanceSquared(x, y, range) <= limit) return true;
  return false;
}

std::uint8_t landscape(int x, int y) {
  const int wobble = noise(x, y, 3, 7);
  const int frozenEdge = 7 + noise(x, 0, 6, 5) * 5 / 65536;
  const int elevation = (2 * noise(x, y, 8, 1) + noise(x, y, 4, 2)) / 3;
  if (y <= frozenEdge) return elevation > 46000 ? Mountains : FrozenWastes;
  if (nearRange(x, y, 700 + wobble * 700 / 65536)) return Mountains;
  if (nearRange(x, y, 1800 + wobble * 1200 / 65536)) return Hills;
  if (elevation > 47000) return Mountains;
  if (elevation > 41000) return Hills;
  if ((2 * noise(x, y, 7, 3) + noise(x, y, 3, 4)) / 3 > 38000) return Forest;
  return Plains;
}

class DemoSnapshot {
 public:
  DemoSnapshot() : header_{}, memory_(MemorySize, 0), block_{}, map_(block_), table_(block_) {}

  std::vector<std::uint8_t> build() {
    buildMachine();
    buildMap();
    buildCharacters();
    fillOtherTables();
    std::copy(block_.bytes.begin(), block_.bytes.end(),
              memory_.begin() + (BlockAddress - MemoryStart));
    std::vector<std::uint8_t> file(header_.begin(), header_.end());
    file.insert(file.end(), memory_.begin(), memory_.end());
    return file;
  }

 private:
  void poke(unsigned address, std::uint8_t value) { memory_[address - MemoryStart] = value; }
  void poke16(unsigned address, unsigned value) {
    poke(address, value & 0xFF);
    poke(address + 1, (value >> 8) & 0xFF);
  }
  void header16(std::size_t offset, unsigned value) {
    header_[offset] = value & 0xFF;
    header_[offset + 1] = (value >> 8) & 0xFF;
  }

  void buildMachine() {
    constexpr unsigned LoopAddress = 0x8000;
    constexpr unsigned StackPointer = 0xFF40;
    header_[0] = 0x3F;           // I
    header16(1, 0x2758);         // HL'
    header16(3, 0x369B);         // DE'
    header16(5, 0x1721);         // BC'
    header16(7, 0x0044);         // AF'
    header16(9, 0xA800);         // HL: the map
    header16(11, 0x0040);        // DE: one map row
    header16(13, 0x0000);        // BC
    header16(15, 0x5C3A);        // IY: the system variables
    header16(17, 0x9C00);        // IX: the character tables
    header_[19] = 0x04;          // IFF2: interrupts on
    header_[20] = 0x51;          // R
    header16(21, 0x0054);        // AF
    header16(23, StackPointer);  // SP
    header_[25] = 1;             // interrupt mode
    header_[26] = 0;             // border black
    poke16(StackPointer, LoopAddress);
    constexpr std::uint8_t Loop[] = {0xFB, 0x76, 0x18, 0xFC};  // EI; HALT; JR back to EI
    unsigned address = LoopAddress;
    for (std::uint8_t byte : Loop) poke(address++, byte);
    for (unsigned a = 0x5800; a < 0x5B00; ++a) poke(a, 0x38);  // white paper, black ink
  }

  void buildMap() {
    for (int y = 1; y <= MapRows; ++y)
      for (int x = 1; x <= MapColumns; ++x)
        map_.cell(x, y) = inCorner(x, y) ? Plains : landscape(x, y);
    for (const Stronghold& s : Strongholds) map_.cell(s.x, s.y) = s.terrain;
    for (const Segment& t : Tunnels) {
      const int steps = std::max(std::abs(t.x2 - t.x1), std::abs(t.y2 - t.y1));
      for (int i = 0; i <= steps; ++i) {
        std::uint8_t& cell =
            map_.cell(t.x1 + (t.x2 - t.x1) * i / steps, t.y1 + (t.y2 - t.y1) * i / steps);
        if (i == 0 || i == steps) cell = Gate;
        cell |= TunnelMark;
      }
    }
    placeSpecials();
    for (int y = 1; y <= MapRows; ++y)
      for (int x = 1; x <= MapColumns; ++x) {
        const bool misty = (y <= 20 && noise(x, y, 4, 9) > 43000) ||
                           ((x - 56) * (x - 56) + (y - 52) * (y - 52) <= 20 &&
                            (map_.cell(x, y) & TerrainMask) == Forest);
        if (misty && !inCorner(x, y)) map_.cell(x, y) |= MistMark;
      }
    for (const MarkedCell& m : CornerMarks) map_.cell(m.x, m.y) |= m.marks;
  }

  bool open(int x, int y) const {
    const std::uint8_t terrain = map_.cell(x, y) & TerrainMask;
    return (terrain == Plains || terrain == Forest || terrain == Hills) &&
           !(map_.cell(x, y) & TunnelMark) && !inCorner(x, y);
  }

  void placeSpecials() {
    int seed = 100;
    for (const SpecialPlace& place : SpecialPlaces)
      for (int placed = 0; placed < place.count; ++seed) {
        const int x = 1 + static_cast<int>(hash(seed, 1, 11) % MapColumns);
        const int y = 12 + static_cast<int>(hash(seed, 2, 11) % (MapRows - 12));
        if (!open(x, y)) continue;
        map_.cell(x, y) = place.terrain;
        ++placed;
      }
  }

  static int distance2(int x1, int y1, int x2, int y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
  }

  const Stronghold& strongholdOf(int character) const {
    for (const Stronghold& s : Strongholds)
      if (s.character == character) return s;
    return Strongholds[0];
  }

  void record(int character, int x, int y) {
    table_.posX(character) = table_.pos2X(character) = static_cast<std::uint8_t>(x - 1);
    table_.posY(character) = table_.pos2Y(character) = static_cast<std::uint8_t>(y - 1);
  }

  void buildCharacters() {
    std::vector<bool> onStronghold(CharacterCount + 1, false);
    for (const Stronghold& s : Strongholds)
      if (s.character != 0) onStronghold[s.character] = true;

    for (const Stronghold& s : Strongholds) {
      if (s.character == 0) continue;
      int lord = Lords[0];
      for (int candidate : Lords) {
        const Stronghold &l = strongholdOf(candidate), &best = strongholdOf(lord);
        if (distance2(s.x, s.y, l.x, l.y) < distance2(s.x, s.y, best.x, best.y)) lord = candidate;
      }
      if (isFixedCharacter(s.character)) lord = s.character;
      // Character 128's owner byte is character 1's column copy, written with its place.
      if (s.character != CharacterCount)
        table_.owner(s.character) = static_cast<std::uint8_t>(lord);
      record(s.character, s.x, s.y);
    }

    std::vector<bool> taken(static_cast<std::size_t>(MapColumns * MapRows), false);
    int seed = 1000;
    for (int c = 1; c <= CharacterCount; ++c) {
      if (onStronghold[c]) continue;
      int x = 0, y = 0;
      do {
        x = 1 + static_cast<int>(hash(seed, 3, 13) % MapColumns);
        y = 1 + static_cast<int>(hash(seed, 4, 13) % MapRows);
        ++seed;
      } while (!open(x, y) || taken[static_cast<std::size_t>((y - 1) * MapColumns + x - 1)] ||
               (x == FixedPlace.x && y == FixedPlace.y));
      taken[static_cast<std::size_t>((y - 1) * MapColumns + x - 1)] = true;
      const Stronghold* nearest = nullptr;
      for (const Stronghold& s : Strongholds)
        if (s.character != 0 &&
            (!nearest || distance2(x, y, s.x, s.y) < distance2(x, y, nearest->x, nearest->y)))
          nearest = &s;
      table_.owner(c) = static_cast<std::uint8_t>(nearest->character);
      record(c, x, y);
    }
    // One byte is both character 128's owner and character 1's column copy.
    static_assert(Strongholds[0].character == 1 && Strongholds[0].x == Character1Column);
  }

  // The game's other tables: bytes the editor carries through untouched.
  void fillOtherTables() {
    for (std::size_t k = 0; k < MapBlockOffset; ++k) {
      const bool characterTable = (k >= PosXOffset && k < PosYOffset + CharacterCount) ||
                                  (k >= OwnerOffset && k < Pos2YOffset + CharacterCount);
      if (!characterTable)
        block_.bytes[k] = static_cast<std::uint8_t>(hash(static_cast<int>(k), 5, 17));
    }
  }

  std::array<std::uint8_t, HeaderSize> header_;
  std::vector<std::uint8_t> memory_;
  GameBlock block_;
  MapGrid map_;
  CharacterTable table_;
};

}  // namespace

int main(int argc, char** argv) {
  using mapedit::CommandLine;
  constexpr std::string_view Usage = "usage: mapedit-demo-snapshot PATH";
  // The one name is the file to make.
  const mapedit::ScannedCommandLine line = mapedit::scanCommandLine(argc, argv, {});
  CommandLine::Action action = line.action;
  if (action == CommandLine::Action::Run && line.arguments.size() != 1)
    action = CommandLine::Action::Usage;
  const std::string help =
      std::string(Usage) +
      "\n\nWrites the demo snapshot, a 48K SNA file of 49,179 bytes, to PATH.\n"
      "\n  -h, --help     show this text\n  -V, --version  show the version\n";
  if (const auto code = mapedit::answerWithoutRunning(
          action, line.problem, {"mapedit-demo-snapshot", Usage, help}, std::cout, std::cerr))
    return *code;
  const std::string path = line.arguments[0].text;

  const std::vector<std::uint8_t> snapshot = DemoSnapshot().build();
  // Written as the editor saves, so that a failure leaves the file that was there; its bytes
  // as they are, whatever the name ends in.
  try {
    mapedit::OutputFile file(mapedit::systemFileLayer(), path, mapedit::Packing::None,
                             mapedit::SnapshotSizeCap);
    file.create();
    file.write(snapshot.data(), snapshot.size());
    file.commit();
  } catch (const mapedit::FileError& error) {
    const std::string message =
        mapedit::escapedForLine("cannot write " + path + ": " + std::strerror(error.errorNumber));
    std::fprintf(stderr, "mapedit-demo-snapshot: %s\n", message.c_str());
    return 1;
  }
  return 0;
}
