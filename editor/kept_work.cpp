// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/kept_work.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "editor/sha256.h"
#include "gamedata/input_file.h"
#include "gamedata/output_file.h"
#include "gamedata/program_end.h"

namespace mapedit {

namespace {

// Stores an edited block with its undo steps in one file per input path, and reads it back. The
// file holds the magic, the path with its length, the hash of the input's bytes, the block, the
// step count, the steps from newest to oldest, and a SHA-256 of all that. Reading checks the
// digest, then the origin, then takes each step back from the block, so a step that does not lead
// to the state after it is refused. Finding nothing is told apart from finding a bad file by
// whether the problem text is empty.
constexpr std::string_view Magic = "mapedit kept work 1\n";
constexpr std::size_t MaxPathLength = 4096;
// Two bytes for the number of byte changes, one for the number of rows. These sizes must match
// what encodeKeptWork() writes and readStep() reads.
constexpr std::size_t StepHeaderSize = 3;
// Offset in two bytes, then the byte before and the byte after.
constexpr std::size_t ByteChangeSize = 4;
constexpr std::size_t RowChangeSize = 1 + MapColumns;
constexpr std::size_t DigestSize = std::tuple_size_v<Sha256Digest>;
constexpr std::string_view KeptEnding = ".kept";

// Writes numbers lowest byte first whatever the machine: 0x0102 is stored as 02 01.
class Writer {
 public:
  std::vector<std::uint8_t> bytes;
  void u8(std::uint8_t v) { bytes.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void raw(const void* data, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), in, in + count);
  }
};

// Checks no bounds when reading: callers ask has() for the bytes they are about to take. Pointers
// from take() lead into the span given, so that must outlive them.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Subtracting instead of adding to at_ keeps a huge count from wrapping round.
  bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
  std::uint8_t u8() { return bytes_[at_++]; }
  std::uint16_t u16() {
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | u8() << 8);
  }
  std::uint32_t u32() {
    // The low half is read in its own statement, since C++ does not fix the order of two calls
    // within one `|`.
    const std::uint32_t low = u16();
    return low | std::uint32_t{u16()} << 16;
  }
  const std::uint8_t* take(std::size_t count) {
    const std::uint8_t* at = bytes_.data() + at_;
    at_ += count;
    return at;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Two byte changes and one row of 64 cells come to 3 + 2 * 4 + 65 = 76 bytes.
std::size_t encodedSize(const EditStep& step) {
  return StepHeaderSize + step.bytes.size() * ByteChangeSize + step.rows.size() * RowChangeSize;
}

// Reads one step, checked against the block the later steps leave (`block`), which it then
// puts back as the step found it.
bool readStep(Reader& in, GameBlock& block, EditStep& step, std::string& problem) {
  // The comma sets the problem and then yields the false that is returned; later refusals use the
  // same form.
  if (!in.has(StepHeaderSize)) return problem = "a step is cut short", false;
  const std::size_t byteCount = in.u16();
  const std::size_t rowCount = in.u8();
  // A step without changes is refused too.
  if (byteCount + rowCount == 0 || byteCount > GameBlockSize || rowCount > MapRows)
    return problem = "a step of impossible size", false;
  // This one test covers the reads of both loops below.
  if (!in.has(byteCount * ByteChangeSize + rowCount * RowChangeSize))
    return problem = "a step is cut short", false;
  // Offsets and rows already met: a second change of the same byte would leave it unclear which
  // value to put back.
  std::bitset<GameBlockSize> seen;
  std::bitset<MapRows> rowSeen;
  for (std::size_t i = 0; i < byteCount; ++i) {
    const std::uint16_t offset = in.u16();
    const std::uint8_t before = in.u8();
    const std::uint8_t after = in.u8();
    // The range test comes first because the other two index by the offset.
    if (offset >= GameBlockSize || seen[offset] || block.bytes[offset] != after)
      return problem = "a step does not fit the block", false;
    seen[offset] = true;
    step.bytes.push_back({offset, before, after});
  }
  for (std::size_t i = 0; i < rowCount; ++i) {
    const std::uint8_t row = in.u8();
    const std::uint8_t* flipped = in.take(MapColumns);
    if (row >= MapRows || rowSeen[row]) return problem = "a step does not fit the block", false;
    rowSeen[row] = true;
    const std::size_t first = MapBlockOffset + std::size_t{row} * MapColumns;
    // A cell may be in a byte change or in a flipped row, not both; takeBack() would restore it
    // and then flip it again.
    for (std::size_t x = 0; x < MapColumns; ++x)
      if (seen[first + x]) return problem = "a step does not fit the block", false;
    // RowChange keeps was ^ is; a row of zeros against the flips gives exactly that.
    const std::uint8_t zeros[MapColumns] = {};
    step.rows.emplace_back(row, zeros, flipped);
  }
  // Only after the whole step is read, so that its changes were all compared with the block as the
  // step left it.
  takeBack(block, step);
  return true;
}

}  // namespace

// Bytes get their old value; rows are flipped by XOR, which works only on the block as it stood
// right after the step. A cell changed from 0x15 to 0x25 keeps 0x30, and 0x25 ^ 0x30 is 0x15.
void takeBack(GameBlock& block, const EditStep& step) {
  for (const ByteChange& change : step.bytes) block.bytes[change.offset] = change.before;
  for (const RowChange& change : step.rows)
    for (std::size_t x = 0; x < MapColumns; ++x)
      block.bytes[MapBlockOffset + change.row * MapColumns + x] ^= change.flipped[x];
}

GameBlock blockBefore(const KeptEdits& edits) {
  GameBlock block = edits.block;
  // Newest first matters when steps share a byte: after 1 to 2 and 2 to 3, this order ends at 1,
  // the other at 2.
  for (auto step = edits.steps.rbegin(); step != edits.steps.rend(); ++step) takeBack(block, *step);
  return block;
}

std::vector<std::uint8_t> encodeKeptWork(const WorkOrigin& origin, const KeptEdits& edits) {
  Writer out;
  out.raw(Magic.data(), Magic.size());
  out.u32(static_cast<std::uint32_t>(origin.path.size()));
  out.raw(origin.path.data(), origin.path.size());
  out.raw(origin.bytesHash.data(), origin.bytesHash.size());
  out.raw(edits.block.bytes.data(), GameBlockSize);
  // The newest steps that fit under the bound.
  std::size_t size = out.bytes.size() + 4 + DigestSize;
  // Stops at the first step that does not fit, even if an older one would. The steps kept must be
  // an unbroken run up to the block, or the check on reading would fail.
  std::size_t first = edits.steps.size();
  while (first > 0 && size + encodedSize(edits.steps[first - 1]) <= MaxKeptWorkSize)
    size += encodedSize(edits.steps[--first]);
  out.u32(static_cast<std::uint32_t>(edits.steps.size() - first));
  // Newest first, as they are checked when read.
  for (std::size_t i = edits.steps.size(); i-- > first;) {
    const EditStep& step = edits.steps[i];
    out.u16(static_cast<std::uint16_t>(step.bytes.size()));
    out.u8(static_cast<std::uint8_t>(step.rows.size()));
    for (const ByteChange& change : step.bytes) {
      out.u16(change.offset);
      out.u8(change.before);
      out.u8(change.after);
    }
    for (const RowChange& change : step.rows) {
      out.u8(change.row);
      out.raw(change.flipped.data(), change.flipped.size());
    }
  }
  // Taken over everything written so far, so it has to be the last thing added.
  const Sha256Digest digest = sha256(out.bytes.data(), out.bytes.size());
  out.raw(digest.data(), digest.size());
  // A member of a local is not moved by a plain return; without std::move the bytes would be
  // copied.
  return std::move(out.bytes);
}

// Gives nullopt with a problem for a bad file, and nullopt with an empty problem for a sound file
// that belongs to another path or other input bytes.
std::optional<KeptEdits> decodeKeptWork(std::span<const std::uint8_t> bytes,
                                        const WorkOrigin& origin, std::string& problem) {
  problem.clear();
  // The size test also keeps the comparison and the subtraction below within the data.
  if (bytes.size() < Magic.size() + DigestSize ||
      std::memcmp(bytes.data(), Magic.data(), Magic.size()) != 0)
    return problem = "not a kept work file", std::nullopt;
  const std::span<const std::uint8_t> body = bytes.first(bytes.size() - DigestSize);
  const Sha256Digest digest = sha256(body.data(), body.size());
  if (!std::equal(digest.begin(), digest.end(), bytes.begin() + body.size()))
    return problem = "damaged", std::nullopt;
  Reader in(body);
  in.take(Magic.size());
  if (!in.has(4)) return problem = "cut short", std::nullopt;
  const std::size_t pathLength = in.u32();
  // With the path length bounded first, one test covers the path, hash, block and step count.
  if (pathLength > MaxPathLength || !in.has(pathLength + DigestSize + GameBlockSize + 4))
    return problem = "cut short", std::nullopt;
  const std::string_view path(reinterpret_cast<const char*>(in.take(pathLength)), pathLength);
  Sha256Digest bytesHash;
  std::memcpy(bytesHash.data(), in.take(DigestSize), DigestSize);
  if (path != origin.path || bytesHash != origin.bytesHash) return std::nullopt;
  KeptEdits edits;
  std::memcpy(edits.block.bytes.data(), in.take(GameBlockSize), GameBlockSize);
  const std::size_t count = in.u32();
  // Checked before the resize, so a wrong count cannot ask for a vast vector.
  if (count > UndoLog::MaxSteps) return problem = "more steps than a history holds", std::nullopt;
  // Newest first, each checked against the block the later ones leave.
  GameBlock block = edits.block;
  edits.steps.resize(count);
  // Filled from the back, which turns the file's newest-first order into oldest first again.
  for (std::size_t i = count; i-- > 0;)
    if (!readStep(in, block, edits.steps[i], problem)) return std::nullopt;
  if (!in.atEnd()) return problem = "bytes past the end", std::nullopt;
  return edits;
}

// Normalising works on the text alone: a/./b and a/b become the same path, but symbolic links are
// not followed. If no absolute path can be made, the origin is left empty.
WorkOrigin KeptWork::originOf(const std::string& input, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(input, error);
  if (error) return {};
  return {path.lexically_normal().string(), sha256(bytes.data(), bytes.size())};
}

// Named by the path's hash only, so work on changed contents of the same input replaces the older
// file; the contents' hash inside tells them apart.
std::string KeptWork::fileFor(const WorkOrigin& origin) const {
  return folder_ + "/" + hexOf(sha256(origin.path.data(), origin.path.size())) +
         std::string(KeptEnding);
}

std::optional<KeptEdits> KeptWork::find(const WorkOrigin& origin, std::string& problem) const {
  problem.clear();
  const std::string name = fileFor(origin);
  FileStatus status;
  // A failed status query counts as no kept work, not as a problem.
  if (files_.status(name, status) != 0 || !status.exists) return std::nullopt;
  if (!status.regular) return problem = "not a plain file", std::nullopt;
  if (status.size > MaxKeptWorkSize) return problem = "larger than any kept work", std::nullopt;
  std::vector<std::uint8_t> bytes;
  try {
    InputFile input(files_, name);
    // The bound is given again because the file may have grown since its size was asked.
    bytes = input.readAll(MaxKeptWorkSize);
    input.close();
  } catch (const FileError& error) {
    return problem = error.report(), std::nullopt;
  } catch (const SnapshotRefused&) {
    return problem = "larger than any kept work", std::nullopt;
  }
  return decodeKeptWork(bytes, origin, problem);
}

void KeptWork::keep(const WorkOrigin& origin, const KeptEdits& edits) const {
  namespace fs = std::filesystem;
  std::error_code error;
  // Permissions are set only on a folder made here; one that already exists keeps its own.
  if (!fs::is_directory(folder_, error)) {
    // Work may be private: a folder made for it is the user's alone.
    if (fs::create_directories(folder_, error))
      fs::permissions(folder_, fs::perms::owner_all, error);
    if (error) throw FileError{error.value(), "make " + folder_};
  }
  const std::vector<std::uint8_t> bytes = encodeKeptWork(origin, edits);
  OutputFile output(files_, fileFor(origin));
  output.create();
  output.write(bytes.data(), bytes.size());
  output.commit();
}

// Returns an empty text on success and when there is no file to remove, otherwise a message to
// show.
std::string KeptWork::forget(const WorkOrigin& origin) const {
  const std::string name = fileFor(origin);
  FileStatus status;
  if (files_.status(name, status) != 0 || !status.exists) return {};
  const int error = files_.remove(name);
  return error == 0 ? "" : "cannot remove " + name + ": " + std::strerror(error);
}

}  // namespace mapedit
