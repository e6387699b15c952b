// Reading the block from "d1.sna" and writing "d2.sna": a copy of "d1.sna", read afresh, with
// the block replaced.
#include <array>
#include <cerrno>
#include <cstddef>
#include <string>

#include "gamedata/file_layer.h"
#include "gamedata/game_model.h"
#include "gamedata/program_end.h"

namespace mapedit {

namespace {

// A 48K snapshot in the pieces it is moved in; the block is chunk 4 (index 3). The load
// stops after the block.
constexpr std::array<std::size_t, 6> ChunkSizes = {9219, 9219, 5138, 9219, 9219, 7165};
constexpr std::size_t BlockChunk = 3;
static_assert(ChunkSizes[BlockChunk] == GameBlockSize);

constexpr const char* InputName = "d1.sna";
constexpr const char* OutputName = "d2.sna";

void check(int error, const char* step, const std::string& name) {
  if (error != 0) throw FileError{error, std::string(step) + " " + name};
}

// Closes the handle on every way out; close() reports an error, the destructor cannot.
class OpenFile {
 public:
  explicit OpenFile(FileLayer& files) : files_(files) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (handle >= 0) files_.close(handle);
  }
  void close(const std::string& name) {
    const int open = handle;
    handle = -1;
    check(files_.close(open), "close", name);
  }
  int handle = -1;

 private:
  FileLayer& files_;
};

// The new snapshot until it has taken the place of the old one; removed if it never does.
class TemporaryFile {
 public:
  explicit TemporaryFile(FileLayer& files) : files_(files) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path.empty()) files_.remove(path);
  }
  void keep() { path.clear(); }
  std::string path;

 private:
  FileLayer& files_;
};

}  // namespace

void GameModel::loadSnapshot() {
  FileLayer& files = *fileLayer_;
  state.inName = InputName;
  OpenFile input(files);
  check(files.openForReading(state.inName, input.handle), "open", state.inName);
  // Each chunk lands on the block's first bytes, so only the last one stays. A short file is
  // no error: a read takes what is left and leaves the rest of the block as it was.
  for (std::size_t chunk = 0; chunk <= BlockChunk; ++chunk) {
    std::size_t got = 0;
    check(files.read(input.handle, gameBlock.bytes.data(), ChunkSizes[chunk], got), "read",
          state.inName);
  }
  input.close(state.inName);
  state.dataLoaded = true;
}

void GameModel::saveSnapshot() {
  FileLayer& files = *fileLayer_;
  state.outName = OutputName;
  const std::string& in = state.inName;
  const std::string& out = state.outName;

  // The input first: without it nothing is touched.
  OpenFile input(files);
  check(files.openForReading(in, input.handle), "open", in);
  check(files.checkReplaceable(out), "create", out);

  // The new snapshot goes to a file of its own beside the old one and replaces it only when
  // complete, so a failure at any point leaves the old "d2.sna" as it was.
  TemporaryFile temporary(files);
  OpenFile output(files);
  std::string temporaryPath;
  check(files.createTemporary(out + ".", temporaryPath, output.handle), "create", out);
  temporary.path = temporaryPath;

  // Every chunk is written in full whatever the read delivered; past the end of a short input
  // the chunk repeats what the buffer last held, zeros before the first read.
  std::array<std::uint8_t, GameBlockSize> scratchBlock{};
  for (std::size_t chunk = 0; chunk < ChunkSizes.size(); ++chunk) {
    const std::size_t size = ChunkSizes[chunk];
    std::size_t got = 0;
    check(files.read(input.handle, scratchBlock.data(), size, got), "read", in);
    const std::uint8_t* source = chunk == BlockChunk ? gameBlock.bytes.data() : scratchBlock.data();
    std::size_t written = 0;
    int error = files.write(output.handle, source, size, written);
    if (error == 0 && written != size) error = ENOSPC;
    check(error, "write", out);
  }
  check(files.flush(output.handle), "flush", out);
  input.close(in);
  output.close(out);
  check(files.rename(temporary.path, out), "rename", out);
  temporary.keep();
}

}  // namespace mapedit
