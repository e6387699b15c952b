// SPDX-License-Identifier: GPL-3.0-or-later
// One fuzz run of the whole editor: a hostile "d1.sna" served from memory, a key stream of
// any bytes, and checks after every key and every save. Shared by the bounded fuzz test and
// the libFuzzer target.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/editor_app.h"
#include "gamedata/file_layer.h"
#include "gamedata/packed_file.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"
#include "gamedata/tables.h"

namespace mapedit::fuzz {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t SnapshotSize = 49179;
inline constexpr std::size_t BlockFileOffset = 23576;
inline constexpr std::size_t MaxSnapshotBytes = 140000;
// 128K snapshots, which a save writes whole; the paging port says which page is at 0xC000, and
// when that is page 2 the block is there a second time.
inline constexpr std::size_t Sna128Sizes[] = {131103, 147487};
inline constexpr std::size_t PagingPortOffset = SnapshotSize + 2;
inline constexpr std::size_t SecondBlockFileOffset = BlockFileOffset + 0x4000;

inline bool is128k(std::size_t size) {
  return size == Sna128Sizes[0] || size == Sna128Sizes[1];
}
inline constexpr std::size_t LoadChunks[] = {9219, 9219, 5138, 9219};
inline constexpr const char* InputName = "d1.sna";
inline constexpr const char* OutputName = "d2.sna";
// The inputs a run may have: the editor's own SNA path first, then files that libspectrum
// reads, plain and packed. Each is saved under "d2" and the same endings.
inline constexpr const char* InputNames[] = {"d1.sna",     "d1.z80",    "d1.szx",     "d1.z80.gz",
                                             "d1.szx.bz2", "d1.sna.gz", "d1.z80.bz2", "d1.szx.gz"};
inline std::string outputNameFor(const std::string& input) {
  return "d2" + input.substr(2);
}
// The codes of a run that libspectrum's path may end with: refused at "L" or at "S".
inline bool refusalCode(int code) {
  return code == NotASnapshotExitCode || code == DamagedSnapshotExitCode ||
         code == NoMapPageExitCode || code == CannotWriteExitCode;
}
inline constexpr std::uint8_t Esc = 27;
// In the edit screen this byte and the three after it are one pointer event (pointerEvent),
// elsewhere it is a key byte like any other.
inline constexpr std::uint8_t PointerPrefix = 0xF5;
inline constexpr std::size_t PointerBytes = 3;
// A byte that does nothing anywhere, given in place of "Q", which only the end may give.
inline constexpr std::uint8_t NoKey = 0x7F;
// What a run returns when a check stops it early.
inline constexpr int CheckFailedCode = 99;

// Block offsets a save may change: the position tables and the map. The owner table ends on
// pos2X of character 1, which is covered.
inline bool mayChange(std::size_t blockOffset) {
  const auto inTable = [&](std::size_t table) {
    return blockOffset >= table && blockOffset < table + CharacterCount;
  };
  return inTable(PosXOffset) || inTable(PosYOffset) || inTable(Pos2XOffset) ||
         inTable(Pos2YOffset) || blockOffset >= MapBlockOffset;
}

inline bool strongholdCell(std::uint8_t cell) {
  return isStrongholdIcon((cell & TerrainMask) + 1);
}

inline int countStrongholds(const std::uint8_t* block) {
  int n = 0;
  for (std::size_t k = MapBlockOffset; k < GameBlockSize; ++k) n += strongholdCell(block[k]);
  return n;
}

inline constexpr std::size_t FixedPlaceOffset = mapCellOffset(FixedPlace.x, FixedPlace.y);

// The block a load must leave: each chunk read lands on the block's first bytes.
inline std::array<std::uint8_t, GameBlockSize> loadedBlock(
    const std::array<std::uint8_t, GameBlockSize>& before, const Bytes& file) {
  auto block = before;
  std::size_t at = 0;
  for (std::size_t size : LoadChunks) {
    const std::size_t got = std::min(size, file.size() - at);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), got, block.begin());
    at += got;
  }
  return block;
}

// Files in memory, so that every save can be checked the moment it replaces "d2.sna".
class MemoryFiles : public FileLayer {
 public:
  std::map<std::string, Bytes> files;
  std::function<void(const Bytes&)> onSave;
  std::string outputName = OutputName;
  std::string fault;

  int openForReading(const std::string& path, int& handle) override {
    if (!files.count(path)) return ENOENT;
    handle = open(path);
    return 0;
  }
  int createTemporary(const std::string& target, NewFile& file) override {
    file.path = target + ".tmp" + std::to_string(++created_);
    if (files.count(file.path)) return EEXIST;
    files[file.path];
    file.handle = open(file.path);
    return 0;
  }
  int nameTemporary(NewFile&, const std::string&) override { return 0; }
  int resolveLinks(const std::string& path, std::string& target) override {
    target = path;
    return 0;
  }
  int status(const std::string& path, FileStatus& status) override {
    status = FileStatus{};
    status.exists = status.regular = files.count(path) != 0;
    return 0;
  }
  int keepAttributes(int, const FileStatus&) override { return 0; }
  int openInPlace(const std::string& path, int& handle) override {
    if (!files.count(path)) return ENOENT;
    handle = open(path);
    return 0;
  }
  int seek(int handle, std::size_t offset) override {
    Open* file = find(handle, "seek");
    if (!file) return EBADF;
    file->at = offset;
    return 0;
  }
  int truncate(int handle, std::size_t size) override {
    Open* file = find(handle, "truncate");
    if (!file) return EBADF;
    files[file->path].resize(size);
    return 0;
  }
  int read(int handle, void* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    Open* file = find(handle, "read");
    if (!file) return EBADF;
    const Bytes& bytes = files[file->path];
    got = file->at < bytes.size() ? std::min(count, bytes.size() - file->at) : 0;
    if (got) std::memcpy(buffer, bytes.data() + file->at, got);
    file->at += got;
    return 0;
  }
  int write(int handle, const void* buffer, std::size_t count, std::size_t& written) override {
    written = 0;
    Open* file = find(handle, "write");
    if (!file) return EBADF;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    Bytes& content = files[file->path];
    if (content.size() < file->at + count) content.resize(file->at + count);
    std::copy_n(bytes, count, content.begin() + static_cast<std::ptrdiff_t>(file->at));
    file->at += count;
    written = count;
    return 0;
  }
  int flush(int handle) override { return find(handle, "flush") ? 0 : EBADF; }
  int close(int handle) override {
    if (!find(handle, "close")) return EBADF;
    open_.erase(handle);
    return 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    if (!files.count(from)) return ENOENT;
    for (const auto& [handle, file] : open_)
      if (file.path == from) fault = "renames " + from + " while it is open";
    Bytes bytes = std::move(files[from]);
    files.erase(from);
    files[to] = std::move(bytes);
    if (to == outputName && onSave) onSave(files[to]);
    return 0;
  }
  int remove(const std::string& path) override { return files.erase(path) ? 0 : ENOENT; }
  int checkReplaceable(const std::string&) override { return 0; }

  std::size_t openCount() const { return open_.size(); }

 private:
  struct Open {
    std::string path;
    std::size_t at = 0;
  };
  int open(const std::string& path) {
    open_[++lastHandle_] = Open{path, 0};
    return lastHandle_;
  }
  Open* find(int handle, const char* what) {
    auto it = open_.find(handle);
    if (it != open_.end()) return &it->second;
    if (fault.empty()) fault = std::string(what) + " on a handle that is not open";
    return nullptr;
  }
  std::map<int, Open> open_;
  int lastHandle_ = 2;
  int created_ = 0;
};

// Which key loop reads the next byte, as the menu, the edit screen and the zoom view
// dispatch it. It lets a key stream avoid quitting early and tells which checks apply.
struct ModeMachine {
  enum class Mode { Menu, Edit, Zoom, NoData, Quit };
  enum class Action { None, Load, Save };
  Mode mode = Mode::Menu;
  Mode zoomReturn = Mode::Menu;
  bool loaded = false;
  // A selection is shown in the edit screen, which the next ESC takes away.
  bool selection = false;
  // Bytes still to come of a pointer event.
  std::size_t pointerBytes = 0;

  Action feed(std::uint8_t byte) {
    const std::uint8_t key = Graphics::toUpper(byte);
    if (pointerBytes > 0) {
      --pointerBytes;
      return Action::None;
    }
    if (mode == Mode::Edit && byte == PointerPrefix) {
      pointerBytes = PointerBytes;
      return Action::None;
    }
    switch (mode) {
      case Mode::Menu:
        if (key == 'Q') mode = Mode::Quit;
        if (key == 'L') loaded = true;
        if (key == 'L') return Action::Load;
        if (key == 'S' && loaded) return Action::Save;
        if (key == 'Z' && loaded) zoomReturn = Mode::Menu, mode = Mode::Zoom;
        if (key == 'E') mode = loaded ? Mode::Edit : Mode::NoData;
        selection = false;
        break;
      case Mode::Edit:
        if (key == Esc && !std::exchange(selection, false)) mode = Mode::Menu;
        if (key == 'V') selection = true;
        if (key == 'Z') zoomReturn = Mode::Edit, mode = Mode::Zoom;
        break;
      case Mode::Zoom:
        if (byte == Esc) mode = zoomReturn;
        break;
      case Mode::NoData:
        mode = Mode::Menu;
        break;
      case Mode::Quit:
        break;
    }
    return Action::None;
  }
};

// The screen that waits in each mode of the machine (not Quit, where nothing waits).
inline ScreenInFront screenOf(ModeMachine::Mode mode) {
  switch (mode) {
    case ModeMachine::Mode::Edit:
      return ScreenInFront::EditScreen;
    case ModeMachine::Mode::Zoom:
      return ScreenInFront::ZoomView;
    case ModeMachine::Mode::NoData:
      return ScreenInFront::NoData;
    default:
      return ScreenInFront::MainMenu;
  }
}

// The key stream a run gets: no "Q" before the end (NoKey stands in for it), then room for a
// pointer event cut short, and at the end ESC ESC ESC ESC "q". The ESCs leave the zoom view,
// take a selection away and leave the edit screen (a refusal message leaves the key to the
// edit loop), or are the byte that the " NO DATA !" screen reads; the menu ignores the rest.
inline Bytes finishKeys(const Bytes& keys) {
  Bytes out;
  for (std::uint8_t byte : keys) out.push_back(Graphics::toUpper(byte) == 'Q' ? NoKey : byte);
  out.insert(out.end(), PointerBytes, 0);
  out.insert(out.end(), {Esc, Esc, Esc, Esc, 'q'});
  return out;
}

// The pointer event of the three bytes after a PointerPrefix: a press, move, release or
// press again of the left or middle button, with modifiers, anywhere on the screen.
inline InputEvent pointerEvent(const std::uint8_t* bytes) {
  using Kind = InputEvent::Kind;
  static constexpr Kind Kinds[] = {Kind::Press, Kind::Move, Kind::Release, Kind::Press};
  InputEvent event = InputEvent::pointer(Kinds[bytes[0] & 3], bytes[1] * ScreenWidth / 256,
                                         bytes[2] * ScreenHeight / 256,
                                         static_cast<std::uint8_t>((bytes[0] >> 3) & 7));
  if (event.kind != Kind::Move)
    event.button = (bytes[0] & 4) != 0 ? InputEvent::Button::Middle : InputEvent::Button::Left;
  return event;
}

class Run;

// Hands out the key bytes and checks the editor before each one.
class CheckedKeys : public KeySource {
 public:
  explicit CheckedKeys(Bytes keys) : keys_(std::move(keys)) {}
  void attach(Run& run) { run_ = &run; }
  bool waitForInput(const Screen&) override {
    if (next_ < keys_.size()) return true;
    askedPastEnd = true;
    return false;
  }
  bool inputWaiting() override { return next_ < keys_.size(); }
  InputEvent takeInput() override;
  std::size_t remaining() const { return keys_.size() - next_; }
  bool askedPastEnd = false;

 private:
  Bytes keys_;
  std::size_t next_ = 0;
  Run* run_ = nullptr;
};

// One run of the program with the checks; execute() tells the first check that failed, or
// returns an empty text.
class Run {
 public:
  Run(const Bytes& snapshot, const Bytes& keys, const std::string& inputName = InputName)
      : input_(snapshot),
        inputName_(inputName),
        outputName_(outputNameFor(inputName)),
        library_(inputName != InputName),
        keys_(finishKeys(keys)),
        editor_(std::make_unique<Editor>(keys_)) {
    keys_.attach(*this);
    files_.files[inputName_] = snapshot;
    files_.outputName = outputName_;
    files_.onSave = [this](const Bytes& saved) {
      library_ ? checkLibrarySave(saved) : checkSave(saved);
    };
    editor_->document.snapshots.files = &files_;
    editor_->document.snapshots.names = {inputName_, outputName_};
    if (input_.size() >= SnapshotSize)
      inputStrongholds_ = countStrongholds(input_.data() + BlockFileOffset);
  }

  std::string execute() {
    std::ostringstream errors;
    int code = -1;
    try {
      code = drive(errors);
    } catch (const std::exception& e) {
      fail(std::string("exception out of run(): ") + e.what());
    }
    // Refused: the program ended at the "L" or "S" that the keys had got to.
    const bool refused = library_ && refusalCode(code);
    if (failure_.empty() && !refused) observe();
    if (!failure_.empty()) return failure_;
    if (refused) return checkRefusal(errors.str());
    if (code != 0) return "exit code " + std::to_string(code) + ": " + errors.str();
    if (!errors.str().empty() && !library_) return "error report: " + errors.str();
    if (keys_.askedPastEnd || keys_.remaining() != 0 || editor_->graphics.isOpen() ||
        machine_.mode != ModeMachine::Mode::Quit)
      return "the program did not end on the final \"q\" (" + std::to_string(keys_.remaining()) +
             " keys left)";
    if (!files_.fault.empty()) return "file layer: " + files_.fault;
    if (files_.openCount() != 0) return "a file is still open at the end";
    return checkFiles();
  }

  // The run as a host drives it: the next key or pointer event each time the editor waits,
  // and the end of the keys, or a check's failure, ends the wait it came to.
  int drive(std::ostream& errors) {
    editor_->start(errors);
    while (!editor_->finished()) {
      if (keys_.remaining() == 0) {
        keys_.askedPastEnd = true;
        editor_->endInput();
        continue;
      }
      std::optional<InputEvent> next;
      try {
        next = keys_.takeInput();
      } catch (...) {
        editor_->endInput(std::current_exception());
        continue;
      }
      editor_->handle(*next);
    }
    return editor_->exitCode();
  }

  int saves() const { return saves_; }
  bool refusedAt() const { return refused_; }
  const MemoryFiles& files() const { return files_; }
  int keyCount() const { return keyCount_; }

  // Stands in for a faulty editor in the checks' own tests: called before key number n is
  // handed out, as though the pass of the key before had done it.
  std::function<void(Editor&, MemoryFiles&, int n)> tamper;

  // Called before each key byte is handed out; true when it starts a pointer event, whose
  // bytes are then fed with feedPointerByte.
  bool beforeKey(std::uint8_t byte) {
    if (tamper) tamper(*editor_, files_, keyCount_);
    observe();
    if (!failure_.empty()) throw ProgramEnd{CheckFailedCode};
    prevMode_ = machine_.mode;
    // A selection is the editor's to say: a middle press makes one only where it lands.
    if (machine_.mode == ModeMachine::Mode::Edit)
      machine_.selection = editor_->edit.tools.selection || editor_->edit.tools.selectionCorner;
    prevAction_ = machine_.feed(byte);
    prevByte_ = byte;
    prevPointer_ = machine_.pointerBytes == PointerBytes;
    prev_ = Seen{editor_->document.block.bytes, editor_->edit.cursor, editor_->document.loaded(),
                 editor_->document.hold()};
    ++keyCount_;
    return prevPointer_;
  }
  void feedPointerByte(std::uint8_t byte) { machine_.feed(byte); }

 private:
  struct Seen {
    std::array<std::uint8_t, GameBlockSize> block;
    CellPosition cursor{};
    bool loaded = false;
    HeldCell hold;
  };

  void fail(const std::string& what) {
    if (!failure_.empty()) return;
    std::ostringstream out;
    out << what << " (after key #" << keyCount_ << ", byte " << int(prevByte_) << ")";
    failure_ = out.str();
  }

  // The editor's state now against the state when the previous byte was read.
  void observe() {
    const CellPosition& s = editor_->edit.cursor;
    const HeldCell& held = editor_->document.hold();
    const auto& block = editor_->document.block.bytes;
    using Mode = ModeMachine::Mode;
    const bool cursorOnMap = onMap(s.x, s.y);
    if (machine_.mode == Mode::Edit && !cursorOnMap)
      return fail("cursor off the map: " + std::to_string(s.x) + "," + std::to_string(s.y));
    if (!cursorOnMap && (s.x != 0 || s.y != 0 || editedOnce_))
      return fail("cursor off the map outside the edit screen");
    editedOnce_ = editedOnce_ || machine_.mode == Mode::Edit;
    if (machine_.mode != Mode::Quit &&
        editor_->edit.zoomView.state.active != (machine_.mode == Mode::Zoom))
      return fail("zoomActive does not match the key loop that reads");
    // The editor says where it waits; the keys' own model must agree.
    if (machine_.mode != Mode::Quit && editor_->inFront != screenOf(machine_.mode))
      return fail("the editor waits in another screen than its keys lead to");
    if (keyCount_ == 0) return;

    if (prevAction_ == ModeMachine::Action::Load) {
      if (!library_ && block != loadedBlock(prev_.block, input_))
        return fail("the load left another block");
      if (!editor_->document.loaded()) return fail("dataLoaded clear after a load");
      if (held.holding) return fail("a cell is still taken after a load");
      // A load that replaced data and changed it is a step of the history.
      if (!prev_.loaded) {
        history_ = {block};
        historyAt_ = 0;
      } else if (block != prev_.block) {
        history_.resize(historyAt_ + 1);
        history_.push_back(block);
        ++historyAt_;
      }
      return;
    }
    if (prevMode_ != Mode::Edit) {
      if (block != prev_.block) return fail("the block changed outside the edit screen");
      return;
    }
    checkEditPass();
  }

  // One pass of the edit loop changes the cursor cell, or swaps two cells in a drop, or takes
  // the history a step back or forward.
  void checkEditPass() {
    const auto& block = editor_->document.block.bytes;
    // The passes of one drag are one step: from the first that changed the block to the end
    // of the drag (its release, or a key).
    const bool continues = prevPointer_ && dragStep_;
    dragStep_ = false;
    if (prevByte_ == EditScreen::UndoKey || prevByte_ == EditScreen::RedoKey)
      return checkUndoPass();
    if (prevByte_ == EditScreen::PasteKey || prevPointer_)
      checkPaintPass();
    else
      checkChangePass();
    dragStep_ = prevPointer_ && (continues || block != prev_.block) && editor_->edit.tools.drag;
    if (!failure_.empty() || block == prev_.block) return;
    if (continues) {
      history_.back() = block;
      return;
    }
    history_.resize(historyAt_ + 1);
    history_.push_back(block);
    ++historyAt_;
  }

  // Nothing happens (no step that way, or one that would change the held cell), or the block
  // is again what it was before or after the step.
  void checkUndoPass() {
    const HeldCell& wasHeld = prev_.hold;
    const auto& block = editor_->document.block.bytes;
    if (block == prev_.block) return;
    const bool undo = prevByte_ == EditScreen::UndoKey;
    if (undo ? historyAt_ == 0 : historyAt_ + 1 >= history_.size())
      return fail("an undo or redo with no step changed the block");
    const std::size_t to = undo ? historyAt_ - 1 : historyAt_ + 1;
    if (block != history_[to]) return fail("an undo or redo left another block");
    if (wasHeld.holding && onMap(wasHeld.x + 1, wasHeld.y + 1) &&
        block[mapCellOffset(wasHeld.x + 1, wasHeld.y + 1)] !=
            prev_.block[mapCellOffset(wasHeld.x + 1, wasHeld.y + 1)])
      return fail("an undo or redo changed the held cell");
    historyAt_ = to;
  }

  // A paste or a pointer event may change any cells, each as the keys could: never a stronghold,
  // never the fixed place's terrain, never bits 4-5, nothing off the map.
  void checkPaintPass() {
    const auto& block = editor_->document.block.bytes;
    const auto keepsTunnel = [](std::uint8_t cell) {
      const int terrain = cell & TerrainMask;
      return terrain >= 4 && terrain <= 7;
    };
    for (std::size_t k = 0; k < GameBlockSize; ++k) {
      const std::uint8_t before = prev_.block[k], after = block[k];
      if (after == before) continue;
      if (k < MapBlockOffset) return fail("a paint changed a byte off the map");
      const bool terrainChanged = ((before ^ after) & TerrainMask) != 0;
      if (terrainChanged && (strongholdCell(before) || strongholdCell(after)))
        return fail("a paint overwrote or made a stronghold");
      if ((before ^ after) & 0x30) return fail("a paint changed bits 4-5 of a cell");
      if (k == FixedPlaceOffset && terrainChanged) return fail("the fixed place's terrain changed");
      if (((before ^ after) & TunnelMark) && keepsTunnel(before) && keepsTunnel(after))
        return fail("the tunnel mark of a Gate..Palace changed");
    }
  }

  // Whether a character, or a fixed one, is recorded on cell (x, y) of the block.
  static bool recordedAt(const std::array<std::uint8_t, GameBlockSize>& block, int x, int y,
                         bool fixedOnly) {
    for (int c = 1; c <= CharacterCount; ++c)
      if ((!fixedOnly || isFixedCharacter(c)) && block[PosXOffset + c - 1] == x - 1 &&
          block[PosYOffset + c - 1] == y - 1)
        return true;
    return false;
  }

  void checkChangePass() {
    const CellPosition& was = prev_.cursor;
    const HeldCell& wasHeld = prev_.hold;
    const HeldCell& held = editor_->document.hold();
    const auto& block = editor_->document.block.bytes;
    const std::size_t cursor = mapCellOffset(was.x, was.y);
    std::vector<std::size_t> allowed = {cursor};
    if (wasHeld.holding && !held.holding) {
      // An accepted drop: target the cursor cell, source the held one.
      if (!onMap(wasHeld.x + 1, wasHeld.y + 1)) return fail("held a cell off the map");
      const std::size_t source = mapCellOffset(wasHeld.x + 1, wasHeld.y + 1);
      allowed.push_back(source);
      if (strongholdCell(prev_.block[cursor])) return fail("dropped onto a stronghold");
      if (cursor == FixedPlaceOffset) return fail("dropped onto the fixed place");
      if (recordedAt(prev_.block, was.x, was.y, false))
        return fail("dropped onto a recorded character");
      if (source == cursor) {
        if (block[cursor] != prev_.block[cursor]) return fail("a drop in place changed the cell");
      } else {
        if (block[cursor] != wasHeld.cell || block[source] != prev_.block[cursor])
          return fail("the drop did not swap the held cell in");
      }
      if (wasHeld.index >= 1 && wasHeld.index <= CharacterCount) {
        const std::size_t n = wasHeld.index - 1;
        for (std::size_t table : {PosXOffset, PosYOffset, Pos2XOffset, Pos2YOffset})
          allowed.push_back(table + n);
        const std::uint8_t column = static_cast<std::uint8_t>(was.x - 1);
        const std::uint8_t row = static_cast<std::uint8_t>(was.y - 1);
        if (block[PosXOffset + n] != column || block[PosYOffset + n] != row ||
            block[Pos2XOffset + n] != column || block[Pos2YOffset + n] != row)
          return fail("the dropped character's position was not moved");
      }
    } else if (block[cursor] != prev_.block[cursor]) {
      // A terrain key, "W" or "O": one of the three parts of the cell changes.
      const std::uint8_t before = prev_.block[cursor];
      const std::uint8_t change = before ^ block[cursor];
      if (change == TunnelMark) {
        const int terrain = before & TerrainMask;
        if (terrain >= 4 && terrain <= 7) return fail("the tunnel mark of a Gate..Palace changed");
      } else if (change != MistMark) {
        if (change & ~TerrainMask) return fail("a key changed more than one part of a cell");
        if (strongholdCell(before) || strongholdCell(block[cursor]))
          return fail("a stronghold was overwritten or made");
        if (cursor == FixedPlaceOffset) return fail("the fixed place's terrain changed");
      }
    }
    if (!wasHeld.holding && held.holding) {
      // The character recorded on the cell, which is what the readout names once the key's
      // pass has shown the cursor's (a hover, or a stroke's refusal, may leave another's).
      const std::uint8_t character =
          strongholdCell(prev_.block[cursor])
              ? characterRecordedAt(editor_->document.block, was.x, was.y)
              : NoCharacter;
      if (held.cell != prev_.block[cursor] || held.x + 1 != was.x || held.y + 1 != was.y ||
          held.index != character)
        return fail("the take did not record the cursor cell");
      if (cursor == FixedPlaceOffset || isFixedCharacter(held.index) ||
          (strongholdCell(prev_.block[cursor]) && recordedAt(prev_.block, was.x, was.y, true)))
        return fail("took a fixed place or a fixed character's stronghold");
    }
    // Only the allowed bytes may differ; the strongholds can only change among them.
    auto expected = prev_.block;
    int strongholds = 0;
    std::sort(allowed.begin(), allowed.end());
    allowed.erase(std::unique(allowed.begin(), allowed.end()), allowed.end());
    for (std::size_t k : allowed) {
      expected[k] = block[k];
      if (k >= MapBlockOffset)
        strongholds += strongholdCell(block[k]) - strongholdCell(prev_.block[k]);
    }
    if (expected != block) {
      std::size_t k = 0;
      while (expected[k] == block[k]) ++k;
      return fail("a key changed block offset " + std::to_string(k));
    }
    if (strongholds != 0) return fail("the number of strongholds changed");
  }

  void checkSave(const Bytes& saved) {
    ++saves_;
    const auto& block = editor_->document.block.bytes;
    const bool whole = is128k(input_.size());
    if (saved.size() != (whole ? input_.size() : SnapshotSize))
      return fail("d2.sna has " + std::to_string(saved.size()) + " bytes");
    if (!std::equal(block.begin(), block.end(), saved.begin() + BlockFileOffset))
      return fail("d2.sna does not hold the block");
    const bool twice = whole && (input_[PagingPortOffset] & 7) == 2;
    if (twice && !std::equal(block.begin(), block.end(), saved.begin() + SecondBlockFileOffset))
      return fail("d2.sna does not hold the block in the page at 0xC000");
    if (input_.size() < SnapshotSize) return;
    // The second copy holds the block, checked above, whatever the input's copy held.
    const auto inSecondCopy = [twice](std::size_t i) {
      return twice && i >= SecondBlockFileOffset && i < SecondBlockFileOffset + GameBlockSize;
    };
    for (std::size_t i = 0; i < saved.size(); ++i) {
      const bool inBlock = i >= BlockFileOffset && i < BlockFileOffset + GameBlockSize;
      const bool mayDiffer = (inBlock && mayChange(i - BlockFileOffset)) || inSecondCopy(i);
      if (saved[i] != input_[i] && !mayDiffer)
        return fail("d2.sna differs from d1.sna at offset " + std::to_string(i));
    }
    const std::size_t fixed = BlockFileOffset + FixedPlaceOffset;
    if ((saved[fixed] & TerrainMask) != (input_[fixed] & TerrainMask))
      return fail("d2.sna changed the fixed place's terrain");
    if (countStrongholds(saved.data() + BlockFileOffset) != inputStrongholds_)
      return fail("d2.sna has another number of strongholds");
  }

  std::string checkFiles() {
    for (const auto& [name, bytes] : files_.files)
      if (name != inputName_ && name != outputName_) return "left a stray file " + name;
    if (files_.files[inputName_] != input_) return inputName_ + " was changed";
    return {};
  }

  // One line naming the file, nothing left open or behind.
  std::string checkRefusal(const std::string& errors) {
    refused_ = true;
    const bool named = errors.starts_with("Cannot load " + inputName_ + ": ") ||
                       errors.starts_with("Cannot save " + outputName_ + ": ");
    if (!named || errors.find('\n') != errors.size() - 1) return "refused with: " + errors;
    if (files_.openCount() != 0) return "a file is still open after a refusal";
    return checkFiles();
  }

  // What the library path saved reads back with the block as edited, and every other byte of
  // RAM as the input had it.
  void checkLibrarySave(const Bytes& saved) {
    ++saves_;
    const auto read = [](const Bytes& file, const std::string& name) {
      const Packing packing = packingNamedBy(name);
      Bytes plain = file;
      if (packing != Packing::None) plain = unpack(packing, file, SnapshotSizeCap).bytes;
      return std::make_unique<LibrarySnapshot>(plain, name, withoutPackingEnding(name));
    };
    try {
      const auto back = read(saved, outputName_);
      const auto was = read(input_, inputName_);
      const auto& block = editor_->document.block.bytes;
      if (!std::equal(block.begin(), block.end(), back->gameBlock()))
        return fail(outputName_ + " does not hold the block");
      for (int page = 0; page < RamPageCount; ++page) {
        const std::uint8_t* a = was->ramPage(page);
        const std::uint8_t* b = back->ramPage(page);
        if (!a != !b) return fail(outputName_ + " has other RAM pages");
        const std::size_t end =
            page == back->gameBlockPage() ? RamPageSize - GameBlockSize : RamPageSize;
        if (a && !std::equal(a, a + end, b))
          return fail(outputName_ + " changed RAM page " + std::to_string(page));
      }
    } catch (const SnapshotRefused& refused) {
      fail(outputName_ + " does not read back: " + refused.message);
    }
  }

  Bytes input_;
  std::string inputName_;
  std::string outputName_;
  bool library_ = false;
  bool refused_ = false;
  MemoryFiles files_;
  CheckedKeys keys_;
  std::unique_ptr<Editor> editor_;
  ModeMachine machine_;
  ModeMachine::Mode prevMode_ = ModeMachine::Mode::Menu;
  ModeMachine::Action prevAction_ = ModeMachine::Action::None;
  std::uint8_t prevByte_ = 0;
  bool prevPointer_ = false;
  // The last step of the history is the drag's under way.
  bool dragStep_ = false;
  Seen prev_{};
  bool editedOnce_ = false;
  // Every block the edits and loads made since the first load, and which of them the block is
  // now.
  std::vector<std::array<std::uint8_t, GameBlockSize>> history_ = {{}};
  std::size_t historyAt_ = 0;
  int keyCount_ = 0;
  int saves_ = 0;
  int inputStrongholds_ = 0;
  std::string failure_;
};

inline InputEvent CheckedKeys::takeInput() {
  const std::uint8_t byte = keys_[next_];
  const bool pointer = run_->beforeKey(byte);
  ++next_;
  if (!pointer) return InputEvent::key(byte);
  // finishKeys leaves room for the three bytes.
  const std::uint8_t* bytes = keys_.data() + next_;
  for (std::size_t k = 0; k < PointerBytes; ++k) run_->feedPointerByte(bytes[k]);
  next_ += PointerBytes;
  return pointerEvent(bytes);
}

// Random inputs, weighted toward what reaches deep into the editor.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  // A snapshot, and under inputName() the name it is to be read by: mostly the editor's own
  // SNA path, else a Z80 or SZX file for libspectrum, with short pages, plain or packed, whole
  // or cut short.
  Bytes snapshot() {
    name_ = InputName;
    return below(10) < 7 ? snaSnapshot() : librarySnapshot();
  }
  const std::string& inputName() const { return name_; }

  Bytes snaSnapshot() {
    static constexpr std::size_t EdgeLengths[] = {0,     1,     9218,  9219,   9220,
                                                  18438, 23575, 23576, 32794,  32795,
                                                  32796, 49178, 49180, 131103, 147487};
    std::size_t length;
    const int kind = below(20);
    if (kind < 9)
      length = below(MaxSnapshotBytes + 1);
    else if (kind < 17)
      length = SnapshotSize;
    else
      length = EdgeLengths[below(std::size(EdgeLengths))];
    Bytes bytes(length);
    for (auto& b : bytes) b = byte();
    if (length >= BlockFileOffset + GameBlockSize && below(3) != 0)
      shape(bytes.data() + BlockFileOffset);
    if (is128k(length) && below(2) != 0) bytes[PagingPortOffset] = 0x12;
    return bytes;
  }

  // Keys chosen for the loop that will read them, so that few are wasted on the menu and
  // the zoom view.
  Bytes keys() {
    Bytes out;
    ModeMachine machine;
    if (below(10) != 0) {
      out.push_back('L');
      machine.feed('L');
    }
    const std::size_t count = below(4) == 0 ? below(40) : below(900);
    while (out.size() < count) {
      const std::size_t from = out.size();
      switch (machine.mode) {
        case ModeMachine::Mode::Menu:
          menuKey(out);
          break;
        case ModeMachine::Mode::Zoom:
          zoomKey(out);
          break;
        default:
          editKey(out);
          break;
      }
      for (std::size_t i = from; i < out.size(); ++i) machine.feed(out[i]);
    }
    return out;
  }

 private:
  Bytes librarySnapshot() {
    const bool szx = below(2) != 0;
    const bool paged = below(3) == 0;
    Bytes file = szx ? szxFile(paged) : z80File(paged);
    for (int n = below(2) ? below(8) : 0; n > 0; --n) file[below(file.size())] = byte();
    name_ = szx ? "d1.szx" : "d1.z80";
    const int packing = below(4);
    if (packing >= 2) {
      const Packing how = packing == 2 ? Packing::Gzip : Packing::Bzip2;
      Bytes packed;
      pack(how, file, packed);
      file = std::move(packed);
      name_ += how == Packing::Gzip ? ".gz" : ".bz2";
      if (below(4) == 0) file.resize(below(file.size() + 1));
    }
    return file;
  }

  // A RAM page: runs and any bytes, the block shaped as on the SNA path where it lies.
  Bytes ramPage(bool blockPage) {
    Bytes page(RamPageSize);
    for (std::size_t at = 0; at < page.size();) {
      const std::size_t run = std::min<std::size_t>(1 + below(300), page.size() - at);
      const std::uint8_t value = byte();
      const bool same = below(2) != 0;
      for (std::size_t i = 0; i < run; ++i) page[at + i] = same ? value : byte();
      at += run;
    }
    if (blockPage) shape(page.data() + (RamPageSize - GameBlockSize));
    return page;
  }

  // Most pages whole, some cut short by any amount.
  std::size_t pageLength() { return below(6) == 0 ? below(RamPageSize) : RamPageSize; }

  // Z80 version 2 or 3 blocks: "ED ED count byte" for runs (and for any pair of ED), and a
  // byte after a single ED is never the start of one.
  static Bytes z80Packed(const Bytes& bytes) {
    Bytes out;
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t run = 1;
      while (at + run < bytes.size() && run < 255 && bytes[at + run] == bytes[at]) ++run;
      if (run >= 5 || (bytes[at] == 0xED && run >= 2)) {
        out.insert(out.end(), {0xED, 0xED, static_cast<std::uint8_t>(run), bytes[at]});
        at += run;
      } else {
        out.push_back(bytes[at]);
        if (bytes[at++] == 0xED && at < bytes.size()) out.push_back(bytes[at++]);
      }
    }
    return out;
  }

  Bytes z80File(bool paged) {
    Bytes file(30);
    for (auto& b : file) b = byte();
    file[6] = file[7] = 0;  // version 2 or 3
    const bool v3 = below(2) != 0;
    Bytes extra(v3 ? 54 : 23);
    for (auto& b : extra) b = below(4) == 0 ? byte() : 0;
    extra[2] = paged ? (v3 ? 4 : 3) : 0;
    file.push_back(static_cast<std::uint8_t>(extra.size()));
    file.push_back(0);
    file.insert(file.end(), extra.begin(), extra.end());
    std::vector<int> ids = {8, 4, 5};  // pages 5, 2 and 0
    if (paged) ids = {3, 4, 5, 6, 7, 8, 9, 10};
    for (int id : ids) {
      const bool blockPage = id == (paged ? 5 : 4);
      Bytes page = ramPage(blockPage);
      Bytes data;
      if (below(5) == 0) {
        data = page;  // stored as it is, with the length 0xFFFF
      } else {
        page.resize(pageLength());
        data = z80Packed(page);
      }
      const std::size_t length = data.size() == RamPageSize ? 0xFFFF : data.size();
      file.insert(file.end(),
                  {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                   static_cast<std::uint8_t>(id)});
      file.insert(file.end(), data.begin(), data.end());
    }
    return file;
  }

  Bytes szxFile(bool paged) {
    Bytes file = {'Z', 'X', 'S', 'T', 1, 4, static_cast<std::uint8_t>(paged ? 2 : 1), 0};
    const auto chunk = [&file](const char* id, const Bytes& body) {
      file.insert(file.end(), id, id + 4);
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(body.size() >> (8 * i)));
      file.insert(file.end(), body.begin(), body.end());
    };
    Bytes registers(37);
    for (auto& b : registers) b = byte();
    chunk("Z80R", registers);
    if (paged) chunk("SPCR", {0, static_cast<std::uint8_t>(below(8)), 0, 0, 0, 0, 0, 0});
    std::vector<int> pages = {5, 2, 0};
    if (paged) pages = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int number : pages) {
      Bytes page = ramPage(number == 2);
      page.resize(pageLength());
      const bool packed = below(4) != 0;
      Bytes body = {static_cast<std::uint8_t>(packed), 0, static_cast<std::uint8_t>(number)};
      Bytes data = page;
      if (packed) pack(Packing::Zlib, page, data);
      body.insert(body.end(), data.begin(), data.end());
      chunk("RAMP", body);
    }
    return file;
  }

  // Strongholds with characters on them near the edit screen's start cell, where the cursor
  // walks; every byte still takes any value somewhere.
  void shape(std::uint8_t* block) {
    for (std::size_t k = MapBlockOffset; k < GameBlockSize; ++k)
      if (below(4) == 0) block[k] = (byte() & 0xF0) | (below(2) ? FortressCode : CityCode);
    for (int c = 1; c <= CharacterCount; ++c) {
      if (below(5) == 0) continue;
      const int x = 1 + below(16);
      const int y = MapRows - below(16);
      block[PosXOffset + c - 1] = static_cast<std::uint8_t>(x - 1);
      block[PosYOffset + c - 1] = static_cast<std::uint8_t>(y - 1);
      std::uint8_t& cell = block[mapCellOffset(x, y)];
      if (below(4) != 0) cell = (byte() & 0xF0) | (below(2) ? FortressCode : CityCode);
      if (below(2)) block[OwnerOffset + c - 1] = static_cast<std::uint8_t>(1 + below(128));
    }
  }

  void menuKey(Bytes& out) {
    static constexpr std::string_view Menu = "EEEEEEEEEELLSSZ";
    const std::uint8_t any = byte();
    if (below(10) == 0 && Graphics::toUpper(any) != 'Q')
      out.push_back(any);
    else
      out.push_back(maybeLower(pick(Menu)));
  }

  void zoomKey(Bytes& out) {
    const int kind = below(10);
    if (kind < 3) {
      out.push_back(Esc);
    } else if (kind < 6) {
      out.push_back(0);
      out.push_back(below(2) ? 72 : 80);
    } else if (kind < 8) {
      out.push_back(pick("HPhp"));
    } else {
      out.push_back(byte());
    }
  }

  void editKey(Bytes& out) {
    static constexpr std::string_view Commands = "TNWOGGDDDZ";
    static constexpr std::string_view Terrain = "CUFYLJIEAR1234";
    static constexpr std::uint8_t Arrows[] = {72, 80, 75, 77};
    const int kind = below(100);
    if (kind < 22) {
      out.push_back(maybeLower(pick(Commands)));
    } else if (kind < 44) {
      out.push_back(maybeLower(pick(Terrain)));
    } else if (kind < 70) {
      out.push_back(0);
      out.push_back(Arrows[below(4)]);
    } else if (kind < 76) {
      out.push_back(0);
      out.push_back(byte());
    } else if (kind < 82) {
      out.push_back(below(3) != 0 ? EditScreen::UndoKey : EditScreen::RedoKey);
    } else if (kind < 84) {
      out.push_back(Esc);
    } else if (kind < 92) {
      // Over the small map mostly (x below 320), else the legend and the help beside it.
      const std::size_t x = below(8) != 0 ? below(128) : 128 + below(128);
      const std::size_t y = below(256);
      out.insert(out.end(), {PointerPrefix, byte(), static_cast<std::uint8_t>(x),
                             static_cast<std::uint8_t>(y)});
      if (below(3) == 0) {  // a legend line or a tool key next
        static constexpr std::uint8_t Tools[] = {'B', 'V', EditScreen::CopyKey,
                                                 EditScreen::PasteKey, EditScreen::DropBrushKey};
        out.push_back(Tools[below(std::size(Tools))]);
      }
    } else {
      out.push_back(byte());
    }
  }

  std::uint8_t pick(std::string_view from) {
    return static_cast<std::uint8_t>(from[below(from.size())]);
  }
  std::uint8_t maybeLower(std::uint8_t key) {
    return (key >= 'A' && key <= 'Z' && below(4) == 0) ? key + ('a' - 'A') : key;
  }
  std::size_t below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  int below(int n) { return static_cast<int>(below(static_cast<std::size_t>(n))); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(rng_()); }

  std::mt19937_64 rng_;
  std::string name_ = InputName;
};

}  // namespace mapedit::fuzz
