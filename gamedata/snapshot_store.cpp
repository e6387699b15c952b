// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/snapshot_store.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "gamedata/input_file.h"
#include "gamedata/output_file.h"
#include "gamedata/packed_file.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot.h"

namespace mapedit {

namespace {

// The name must hold at least four characters before the end is stepped back by four, or the
// iterator would start before the name. Only the name's side is lowercased, so "D1.SNA" matches.
bool hasSnaEnding(const std::string& name) {
  constexpr std::string_view Ending = ".sna";
  if (name.size() < Ending.size()) return false;
  return std::equal(Ending.begin(), Ending.end(), name.end() - Ending.size(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

// Both load and save ask this, so the output name also decides how the input is read: "d1.sna"
// with output "out.z80" is loaded through libspectrum. The input's ending is tested as it stands,
// so "d1.sna.gz" does not take this path.
bool SnapshotStore::takesSnaPath() const {
  // Two SNA names, as by default, need no word from libspectrum; a packed output may still
  // take the path, and is packed as it is written.
  const std::string output = withoutPackingEnding(names.output);
  // The second test lets in an output without an ending, such as "copy", which keeps the input's
  // SNA format.
  return hasSnaEnding(names.input) &&
         (hasSnaEnding(output) ||
          outputFormat(WritableFormat::Sna, formatNamedBy(output)) == WritableFormat::Sna);
}

// Lines carry file names, so they are escaped to stay on one line each.
void SnapshotStore::notice(const std::string& line) const {
  if (notices) *notices << escapedForLine(line) << '\n';
}

std::vector<std::uint8_t> SnapshotStore::readInput() const {
  const std::string& in = names.input;
  InputFile input(*files, in);
  std::vector<std::uint8_t> bytes(4);
  // A file shorter than four bytes shrinks the buffer to what was read, so that no padding zeros
  // pass for file content.
  bytes.resize(input.read(bytes.data(), bytes.size()));
  const Packing packing = packingOf(bytes.data(), bytes.size());
  if (packing == Packing::None) {
    // The bytes already read count towards the cap.
    const std::vector<std::uint8_t> rest = input.readAll(SnapshotSizeCap - bytes.size());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    input.close();
    return bytes;
  }
  // Unpacked as it is read, so that neither a bomb nor an endless file gets far.
  std::size_t served = 0;
  // Hands the unpacker the bytes taken for the packing test first, then the rest of the file, as
  // the input is not rewound. With four bytes held and requests of three, the first call gives
  // three of them, the second gives the last one and two from the file.
  const auto source = [&](std::uint8_t* buffer, std::size_t count) {
    std::size_t n = std::min(count, bytes.size() - served);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(served), n, buffer);
    served += n;
    if (n < count) n += input.read(buffer + n, count - n);
    return n;
  };
  Unpacked unpacked = unpack(packing, source, SnapshotSizeCap);
  const std::string cannot = "Cannot load " + in + ": ";
  const std::string label = packingLabel(packing);
  switch (unpacked.status) {
    case Unpacked::Status::Whole:
      break;
    case Unpacked::Status::Damaged:
      throw SnapshotRefused{DamagedSnapshotExitCode,
                            cannot + "it is a damaged or cut-short " + label + " file."};
    case Unpacked::Status::TooLarge:
      throw SnapshotRefused{NotASnapshotExitCode,
                            cannot + "it is larger than any snapshot, packed or unpacked."};
    case Unpacked::Status::Unavailable:
      throw SnapshotRefused{NotASnapshotExitCode,
                            cannot + "unpacking " + label +
                                " needs zlib and libbz2, which only the desktop version has."};
  }
  // libspectrum would unpack the inner one itself, without a bound.
  if (packingOf(unpacked.bytes.data(), unpacked.bytes.size()) != Packing::None)
    throw SnapshotRefused{NotASnapshotExitCode, cannot + "it is packed twice, as no snapshot is."};
  input.close();
  // A member of a local is not moved by a plain return; without the move the whole snapshot would
  // be copied.
  return std::move(unpacked.bytes);
}

// The caller owns this snapshot, and the kept one is neither used nor replaced.
std::unique_ptr<LibrarySnapshot> SnapshotStore::readLibrarySnapshot() const {
  return std::make_unique<LibrarySnapshot>(readInput(), names.input,
                                           withoutPackingEnding(names.input));
}

// The file is read on every call and only libspectrum's parsing is spared, so a file changed on
// disk is noticed. The reference lasts until another input is kept or the store is assigned to.
LibrarySnapshot& SnapshotStore::readAndKeep() const {
  std::vector<std::uint8_t> bytes = readInput();
  if (const Kept* kept = kept_.get(); kept && kept->name == names.input && kept->bytes == bytes)
    return *kept->snapshot;
  // Built before the old entry is dropped: if the constructor refuses the bytes, what was kept
  // stays whole.
  auto snapshot =
      std::make_unique<LibrarySnapshot>(bytes, names.input, withoutPackingEnding(names.input));
  Kept& kept = kept_.make();
  kept.name = names.input;
  kept.bytes = std::move(bytes);
  kept.snapshot = std::move(snapshot);
  // Copied now because a save overwrites the block inside the snapshot; a later load of the
  // unchanged file must still give the file's own block.
  std::copy_n(kept.snapshot->gameBlock(), GameBlockSize, kept.block.bytes.begin());
  return *kept.snapshot;
}

void SnapshotStore::load(GameBlock& block) const {
  if (takesSnaPath()) return loadSna(*files, names.input, block);
  readAndKeep();
  block = kept_.get()->block;
}

// Parses the bytes as a load of the output would, but before anything is written. The packing
// ending is taken off the name since these bytes are not packed yet.
void SnapshotStore::checkBlockComesBack(const std::vector<std::uint8_t>& bytes,
                                        WritableFormat format, const GameBlock& block) const {
  const std::string& out = names.output;
  const std::string cannot = "Cannot save " + out + ": ";
  const std::string instead = "; save as .z80 or .szx instead.";
  bool same = false;
  try {
    const LibrarySnapshot back(bytes, out, withoutPackingEnding(out));
    same = std::equal(block.bytes.begin(), block.bytes.end(), back.gameBlock());
  } catch (const SnapshotRefused&) {
    // Turned into a failure to write, because the user asked for a save and the input itself was
    // readable.
    throw SnapshotRefused{CannotWriteExitCode, cannot + "libspectrum cannot read back the " +
                                                   formatLabel(format) + " it writes" + instead};
  }
  if (same) return;
  if (format == WritableFormat::Sna)
    throw SnapshotRefused{CannotWriteExitCode,
                          cannot +
                              "SNA keeps the program counter on the stack, and with this "
                              "snapshot's stack pointer that would change the game block" +
                              instead};
  throw SnapshotRefused{CannotWriteExitCode, cannot + "written as " + formatLabel(format) +
                                                 ", the game block would change" + instead};
}

void SnapshotStore::save(const GameBlock& block) const {
  const std::string& in = names.input;
  const std::string& out = names.output;
  if (takesSnaPath()) return saveSna(*files, in, out, block);
  // Every save sets the whole block, so a kept snapshot writes as one read afresh.
  LibrarySnapshot& snapshot = readAndKeep();
  snapshot.setGameBlock(block);

  const NamedFormat named = formatNamedBy(withoutPackingEnding(out));
  // For input "game.z80" and output "copy.sp", the ending names a format that cannot be written,
  // so the input's Z80 is used and the notice below says so. An output without an ending also
  // keeps Z80, but silently, as it named no format.
  const WritableFormat format = outputFormat(snapshot.format(), named);
  if (named.snapshot && named.writable != format)
    notice("mapedit: libspectrum cannot write the " + named.label + " format that " + out +
           " names; it is written as " + formatLabel(format) + ".");
  const LibrarySnapshot::Written written = snapshot.write(format, out);
  // Whatever a format keeps elsewhere, the block must come back as edited.
  checkBlockComesBack(written.bytes, format, block);
  if (written.minorLoss || written.majorLoss)
    notice("mapedit: warning: " + out + ": the " + formatLabel(format) +
           " format cannot hold all that " + in + " holds (libspectrum reports a " +
           (written.majorLoss ? "major" : "minor") + " loss); saved all the same.");

  OutputFile output(*files, out);
  // Reached only once the conversion and the read-back have succeeded, so a refusal by either
  // leaves an existing file of that name untouched.
  output.create();
  output.write(written.bytes.data(), written.bytes.size());
  output.commit();
}

}  // namespace mapedit
