// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/page_watch.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "app/editor_app.h"
#include "hosts/support/present.h"
#include "hosts/support/same_bytes.h"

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
EM_JS(void, showHeld, (const char* const* paths, int count), {
  const held = [];
  for (let i = 0; i < count; ++i) held.push(UTF8ToString(HEAPU32[(paths >> 2) + i]));
  Module.mapeditHost.filesHeld(held);
});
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

PageWatch::PageWatch(Editor& editor) : editor_(editor) {
  editor_.document.setListener([this](const Change&) { changed_ = true; });
}

// Bytes before MapBlockOffset are left out, so two blocks that differ only there give 0, though
// waiting() still reports such a change.
int changedCells(const GameBlock& a, const GameBlock& b) {
  int count = 0;
  for (std::size_t i = MapBlockOffset; i < GameBlockSize; ++i) count += a.bytes[i] != b.bytes[i];
  return count;
}

void PageWatch::waiting() {
  const std::string& input = editor_.document.snapshots.names.input;
  // A file is the loaded one once the session has taken it, or, for the run's first snapshot,
  // once "L" has loaded it. "L" again reads the same file; every other read (the one before
  // the question about unsaved edits, a save's, a play-test's) changes nothing loaded.
  if (editor_.document.loaded() && (taken_ || loadedName_.empty())) loaded(input);
  // A save changes nothing in the block, but the page learns that the work is safe.
  const bool justSaved = saved_;
  const bool changed = std::exchange(changed_, false);
  if (saved_) savedBlock_ = editor_.document.block;
  taken_ = saved_ = false;
  tellHeld();
  showChoicesAnswered(input.c_str());
  if (told_ != editor_.inFront) tellScreen();
  tools_.waiting(editor_);
  if (!loadedName_.empty() &&
      (justSaved || (changed && !sameBytes(toldBlock_.bytes.data(),
                                           editor_.document.block.bytes.data(), GameBlockSize))))
    tellWork();
}

void PageWatch::chooseTool(ToolMode mode) {
  editor_.edit.chooseTool(mode);
}

void PageWatch::loaded(const std::string& path) {
  GameBlock& block = editor_.document.block;
  if (!loadedName_.empty()) earlierFiles_[loadedName_] = {fileBlock_, savedBlock_};
  loadedName_ = path;
  // A file the history returned to: its block is the history's, and no remembered work is
  // put in its place.
  if (const auto earlier = earlierFiles_.find(path); earlier != earlierFiles_.end()) {
    fileBlock_ = earlier->second.own;
    savedBlock_ = earlier->second.saved;
    showTaken(path.c_str());
    tellWork();
    return;
  }
  fileBlock_ = savedBlock_ = block;
  showTaken(path.c_str());
  const int remembered =
      takeRememberedBlock(loadedName_.c_str(), block.bytes.data(), static_cast<int>(GameBlockSize));
  if (remembered != 0) editor_.document.history().clear();
  if (remembered == 2) savedBlock_ = block;
  tellWork();
}

void PageWatch::tellHeld() {
  std::vector<std::string> held;
  const auto hold = [&held](const std::string& path) {
    if (!path.empty() && std::find(held.begin(), held.end(), path) == held.end())
      held.push_back(path);
  };
  // The file edited, the ones the next undo and redo go to, then the history newest first.
  const UndoLog& history = editor_.document.history();
  hold(editor_.document.snapshots.names.input);
  if (const LoadStep* load = history.undoLoad()) hold(load->before.names.input);
  if (const LoadStep* load = history.redoLoad()) hold(load->after.names.input);
  for (const std::string& path : takenSince_) hold(path);
  for (std::size_t i = history.undoCount(); i-- > 0;) {
    if (const LoadStep* load = history.doneLoad(i)) {
      hold(load->after.names.input);
      hold(load->before.names.input);
    }
  }
  // The steps that can be redone were done once, and their files held then; they go only with
  // those steps.
  if (history.redoCount() > 0)
    for (const std::string& path : held_) hold(path);
  takenSince_.clear();
  if (held == held_) return;
  held_ = std::move(held);
  std::erase_if(earlierFiles_, [this](const auto& file) {
    return std::find(held_.begin(), held_.end(), file.first) == held_.end();
  });
  std::vector<const char*> paths;
  for (const std::string& path : held_) paths.push_back(path.c_str());
  showHeld(paths.data(), static_cast<int>(paths.size()));
}

void PageWatch::tellScreen() {
  told_ = editor_.inFront;
  showScreenInFront(static_cast<int>(*told_));
  if (iconsTold_) return;
  iconsTold_ = true;
  std::array<std::uint8_t, TerrainKeys.size()> keys{};
  std::array<std::uint32_t, TerrainKeys.size() * IconSide * IconSide> pixels{};
  for (std::size_t i = 0; i < TerrainKeys.size(); ++i) {
    keys[i] = TerrainKeys[i].key;
    const Image& sprite = editor_.views.sprites.large[TerrainKeys[i].terrainCode + 1];
    for (int y = 0; y < IconSide; ++y)
      for (int x = 0; x < IconSide; ++x)
        pixels[(i * IconSide + y) * IconSide + x] = CanvasColours[sprite.at(x, y) & 15];
  }
  showTerrainIcons(keys.data(), pixels.data(), static_cast<int>(keys.size()), IconSide);
}

void PageWatch::tellWork() {
  const GameBlock& block = editor_.document.block;
  toldBlock_ = block;
  // Unsaved as the session's own question sees it, unless the work went on with was saved.
  const bool unsaved = editor_.document.unsaved() &&
                       !sameBytes(savedBlock_.bytes.data(), block.bytes.data(), GameBlockSize);
  showWork(loadedName_.c_str(), block.bytes.data(), static_cast<int>(GameBlockSize),
           changedCells(fileBlock_, block), unsaved ? 1 : 0);
}

}  // namespace mapedit
