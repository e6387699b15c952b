// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/page_watch.h"

#include <emscripten.h>

#include <array>
#include <cstdint>

#include "app/editor_app.h"
#include "common/present.h"
#include "common/same_bytes.h"

namespace mapedit {

namespace {

EM_JS(void, showScreenInFront, (int screen), { Module.mapeditHost.screenInFront(screen); });
EM_JS(void, showTerrainIcons,
      (const std::uint8_t* keys, const std::uint32_t* pixels, int count, int side), {
        Module.mapeditHost.terrainIcons(HEAPU8.slice(keys, keys + count),
                                        HEAPU8.slice(pixels, pixels + 4 * count * side * side),
                                        side);
      });
EM_JS(void, showTaken, (const char* path), { Module.mapeditHost.fileTaken(UTF8ToString(path)); });
EM_JS(void, showChoicesAnswered, (const char* input),
      { Module.mapeditHost.choicesAnswered(UTF8ToString(input)); });
EM_JS(void, showWork,
      (const char* name, const std::uint8_t* block, int size, int cells, int unsaved), {
        Module.mapeditHost.workChanged(UTF8ToString(name), HEAPU8.slice(block, block + size), cells,
                                       Boolean(unsaved));
      });
// 0: nothing to go on with for `name`; 1: the page put its block in; 2: so, and that block
// had been saved.
EM_JS(int, takeRememberedBlock, (const char* name, std::uint8_t* block, int size), {
  return Module.mapeditHost.takeRememberedBlock(UTF8ToString(name),
                                                HEAPU8.subarray(block, block + size));
});

constexpr int IconSide = LargeCellSize;

}  // namespace

int changedCells(const GameBlock& a, const GameBlock& b) {
  int count = 0;
  for (std::size_t i = MapBlockOffset; i < GameBlockSize; ++i) count += a.bytes[i] != b.bytes[i];
  return count;
}

void PageWatch::waiting() {
  const EditorState& state = editor_.state;
  const std::string& input = editor_.snapshots.names.input;
  // A file is the loaded one once the session has taken it, or, for the run's first snapshot,
  // once "L" has loaded it. "L" again reads the same file; every other read (the one before
  // the question about unsaved edits, a save's, a play-test's) changes nothing loaded.
  if (state.dataLoaded && (taken_ || loadedName_.empty())) loaded(input);
  // A save changes nothing in the block, but the page learns that the work is safe.
  const bool justSaved = saved_;
  if (saved_) savedBlock_ = editor_.gameBlock;
  taken_ = saved_ = false;
  showChoicesAnswered(input.c_str());
  if (told_ != state.inFront) tellScreen();
  if (!loadedName_.empty() &&
      (justSaved ||
       !sameBytes(toldBlock_.bytes.data(), editor_.gameBlock.bytes.data(), GameBlockSize)))
    tellWork();
}

void PageWatch::loaded(const std::string& path) {
  GameBlock& block = editor_.gameBlock;
  loadedName_ = path;
  fileBlock_ = savedBlock_ = block;
  showTaken(path.c_str());
  const int remembered =
      takeRememberedBlock(loadedName_.c_str(), block.bytes.data(), static_cast<int>(GameBlockSize));
  if (remembered != 0) editor_.undoLog.clear();
  if (remembered == 2) savedBlock_ = block;
  tellWork();
}

void PageWatch::tellScreen() {
  told_ = editor_.state.inFront;
  showScreenInFront(static_cast<int>(*told_));
  if (iconsTold_) return;
  iconsTold_ = true;
  std::array<std::uint8_t, TerrainKeys.size()> keys{};
  std::array<std::uint32_t, TerrainKeys.size() * IconSide * IconSide> pixels{};
  for (std::size_t i = 0; i < TerrainKeys.size(); ++i) {
    keys[i] = TerrainKeys[i].key;
    const Image& sprite = editor_.sprites.large[TerrainKeys[i].terrainCode + 1];
    for (int y = 0; y < IconSide; ++y)
      for (int x = 0; x < IconSide; ++x)
        pixels[(i * IconSide + y) * IconSide + x] = CanvasColours[sprite.at(x, y) & 15];
  }
  showTerrainIcons(keys.data(), pixels.data(), static_cast<int>(keys.size()), IconSide);
}

void PageWatch::tellWork() {
  const GameBlock& block = editor_.gameBlock;
  toldBlock_ = block;
  // Unsaved as the session's own question sees it, unless the work went on with was saved.
  const bool unsaved = editor_.session.unsavedEdits() &&
                       !sameBytes(savedBlock_.bytes.data(), block.bytes.data(), GameBlockSize);
  showWork(loadedName_.c_str(), block.bytes.data(), static_cast<int>(GameBlockSize),
           changedCells(fileBlock_, block), unsaved ? 1 : 0);
}

}  // namespace mapedit
