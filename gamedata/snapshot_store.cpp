// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/snapshot_store.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "gamedata/input_file.h"
#include "gamedata/output_file.h"
#include "gamedata/snapshot.h"
#include "gamedata/snapshot_formats.h"

namespace mapedit {

namespace {

// More than any snapshot of the largest machine, however it is packed.
constexpr std::size_t MaxSnapshotFileSize = 16 << 20;

bool hasSnaEnding(const std::string& name) {
  constexpr std::string_view Ending = ".sna";
  if (name.size() < Ending.size()) return false;
  return std::equal(Ending.begin(), Ending.end(), name.end() - Ending.size(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

bool SnapshotStore::takesSnaPath() const {
  // Two SNA names, as by default, need no word from libspectrum.
  return hasSnaEnding(names.input) &&
         (hasSnaEnding(names.output) ||
          outputFormat(WritableFormat::Sna, formatNamedBy(names.output)) == WritableFormat::Sna);
}

void SnapshotStore::notice(const std::string& line) const {
  if (notices) *notices << line << '\n';
}

std::vector<std::uint8_t> SnapshotStore::readInput() const {
  InputFile input(*files, names.input);
  auto bytes = input.readAll(MaxSnapshotFileSize);
  input.close();
  return bytes;
}

void SnapshotStore::load(GameBlock& block) const {
  const std::string& in = names.input;
  if (takesSnaPath()) return loadSna(*files, in, block);
  LibrarySnapshot snapshot(readInput(), in);
  std::copy_n(snapshot.gameBlock(), GameBlockSize, block.bytes.begin());
}

void SnapshotStore::save(const GameBlock& block) const {
  const std::string& in = names.input;
  const std::string& out = names.output;
  if (takesSnaPath()) return saveSna(*files, in, out, block);
  LibrarySnapshot snapshot(readInput(), in);
  std::copy(block.bytes.begin(), block.bytes.end(), snapshot.gameBlock());

  const NamedFormat named = formatNamedBy(out);
  const WritableFormat format = outputFormat(snapshot.format(), named);
  if (named.snapshot && named.writable != format)
    notice("mapedit: libspectrum cannot write the " + named.label + " format that " + out +
           " names; it is written as " + formatLabel(format) + ".");
  const LibrarySnapshot::Written written = snapshot.write(format, out);
  if (written.minorLoss || written.majorLoss)
    notice("mapedit: warning: " + out + ": the " + formatLabel(format) +
           " format cannot hold all that " + in + " holds (libspectrum reports a " +
           (written.majorLoss ? "major" : "minor") + " loss); saved all the same.");

  OutputFile output(*files, out);
  output.create();
  output.write(written.bytes.data(), written.bytes.size());
  output.commit();
}

}  // namespace mapedit
