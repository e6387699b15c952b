// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/game_block.h"

namespace mapedit {

// The RAM pages of a Spectrum of up to 128K: 5, 2 and 0 of a 48K one, 0..7 of those that page.
inline constexpr int RamPageCount = 8;
inline constexpr std::size_t RamPageSize = 0x4000;

// The snapshot formats libspectrum writes; it reads many more.
enum class WritableFormat { None, Sna, Z80, Szx };

// What a file name's ending says, as libspectrum reads names.
struct NamedFormat {
  bool snapshot = false;  // the ending of a snapshot format
  WritableFormat writable = WritableFormat::None;
  std::string label;  // "SP", for messages
};
NamedFormat formatNamedBy(const std::string& path);

const char* formatLabel(WritableFormat format);

// The format a save writes: the one OUTPUT's ending names, where libspectrum writes it, else
// the input's, else SZX, which keeps the most.
WritableFormat outputFormat(WritableFormat input, const NamedFormat& output);

// INPUT's name with "-edited" before its ending, in the same folder: "game.z80" gives
// "game-edited.z80". A compressed snapshot's name loses its compression ending, and one whose
// format libspectrum cannot write ends in ".szx".
std::string editedName(const std::string& input);

// What an OUTPUT name may be: one whose ending names a format a save writes (".sna", ".z80",
// ".szx"), or one without any ending, which keeps the input's format; either may be packed
// (".gz", ".bz2"). The reason it may not, or nothing.
std::string outputNameProblem(const std::string& output);

// A snapshot of any format that libspectrum reads, as libspectrum holds it: registers, every
// RAM page, paging and sound chip state.
class LibrarySnapshot {
 public:
  // `bytes` is the whole file called `name`, unpacked; libspectrum knows its format by
  // `formatName` (the name without a packing ending). A file that is no snapshot, a damaged
  // one, one with a RAM page missing or short, or one whose machine lacks the RAM page the
  // block lives in is refused (SnapshotRefused).
  LibrarySnapshot(const std::vector<std::uint8_t>& bytes, const std::string& name,
                  const std::string& formatName);
  LibrarySnapshot(const std::vector<std::uint8_t>& bytes, const std::string& name)
      : LibrarySnapshot(bytes, name, name) {}
  ~LibrarySnapshot();
  LibrarySnapshot(const LibrarySnapshot&) = delete;
  LibrarySnapshot& operator=(const LibrarySnapshot&) = delete;

  // The format the file was in, where libspectrum writes it.
  WritableFormat format() const { return format_; }
  // Spectrum memory 0x9BFD..0xBFFF: GameBlockSize bytes inside the RAM page at 0x8000.
  const std::uint8_t* gameBlock() const { return block_; }
  void setGameBlock(const GameBlock& block);
  // The RAM page that holds the block: 2, but for the all-RAM modes of the +2A and +3.
  int gameBlockPage() const { return blockPage_; }
  // RAM page `page`, RamPageSize bytes; null for a page the machine does not have.
  const std::uint8_t* ramPage(int page) const;

  struct Written {
    std::vector<std::uint8_t> bytes;
    bool minorLoss = false;  // libspectrum says the format cannot hold everything
    bool majorLoss = false;
  };
  // Refused (SnapshotRefused) when libspectrum cannot write it so; `name` is for that message.
  Written write(WritableFormat format, const std::string& name) const;

 private:
  struct Snap;
  // The file read twice, with libspectrum's new memory filled with other bytes each time: a
  // byte that the two copies do not share is one the file never gave.
  std::unique_ptr<Snap> snap_;
  std::unique_ptr<Snap> check_;
  std::string name_;
  WritableFormat format_ = WritableFormat::None;
  std::uint8_t* block_ = nullptr;
  int blockPage_ = 2;
};

}  // namespace mapedit
