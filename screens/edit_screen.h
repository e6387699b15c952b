// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/views.h"
#include "editor/document.h"
#include "editor/keymap.h"
#include "editor/map_edits.h"
#include "editor/play_test.h"
#include "editor/refusal_report.h"
#include "editor/session.h"
#include "editor/tool_modes.h"
#include "editor/tools/paint_tools.h"
#include "editor/undo_log.h"
#include "gamedata/tables.h"
#include "screens/readout.h"
#include "screens/zoom_view.h"

namespace mapedit {

// The edit screen: the cursor, its readout, the painting tools and the edit commands, drawn
// through the views over the document the editor owns.
class EditScreen {
 public:
  EditScreen(Views& views, EraseImages& erase, ScreenInFront& inFront, Document& document,
             Readout& readout, ZoomView& zoomView, Session& session, PlayTest& playTest)
      : views(views),
        inFront(inFront),
        erase(erase),
        document(document),
        readout(readout),
        zoomView(zoomView),
        playTest(playTest),
        session(session) {}
  EditScreen(const EditScreen&) = delete;
  EditScreen& operator=(const EditScreen&) = delete;

  // The display and the small shared parts it holds, named here as the screen's code reads them.
  Views& views;
  Graphics& graphics = views.graphics;
  MapFlags& mapFlags = views.mapFlags;
  ScreenInFront& inFront;
  EraseImages& erase;
  const SpriteSet& sprites = views.sprites;

  Task<> editScreen();
  void clampCursor();

  // Ctrl+Z and Ctrl+Y: take back the last change of the block, or make it again.
  static constexpr std::uint8_t UndoKey = keyOf(ScreenInFront::EditScreen, Command::Undo);
  static constexpr std::uint8_t RedoKey = keyOf(ScreenInFront::EditScreen, Command::Redo);
  Task<> undoEdit();
  Task<> redoEdit();

  // Keys of the painting tools, bytes the edit screen gave no meaning before.
  static constexpr std::uint8_t PickBrushKey = keyOf(ScreenInFront::EditScreen, Command::PickBrush);
  static constexpr std::uint8_t DropBrushKey = keyOf(ScreenInFront::EditScreen, Command::DropBrush);
  static constexpr std::uint8_t SelectKey = keyOf(ScreenInFront::EditScreen, Command::Select);
  static constexpr std::uint8_t CopyKey = keyOf(ScreenInFront::EditScreen, Command::Copy);
  static constexpr std::uint8_t PasteKey = keyOf(ScreenInFront::EditScreen, Command::Paste);

  // Location readout.
  void showReadout();
  // The readout of any cell, as the cursor's would read there, without the cursor.
  void showReadoutOf(CellPosition at);

  // Terrain, tunnel and mist edits.
  Task<> showImpossible();
  // A line in the message area under the info frames, until the next input.
  Task<> showMessage(std::string_view text);
  Task<> changeTerrain(std::uint8_t terrainCode);
  Task<> toggleTunnel();
  void toggleMist();

  // Taking and dropping cells.
  Task<> takeCell();
  Task<> dropCell();

  // The tool a plain left press on the map uses, as a panel chose it.
  ToolMode activeTool() const { return activeTool_; }
  void chooseTool(ToolMode mode);
  // What a panel beside the screen shows now.
  ToolStatus toolStatus() const;

  // The play-test: the block in an emulator, its outcome in the message area until a key.
  static constexpr std::uint8_t PlayTestKey = keyOf(ScreenInFront::EditScreen, Command::PlayTest);
  Task<> playTestKey();

 protected:
  CellPosition cursorCell() const;

  // One pass of the edit loop for a key byte, upper case; false for the ESC that leaves.
  Task<bool> editKey(std::uint8_t key);
  // A click on the small map, or a cell picked in the zoom view: the cursor goes there as the
  // arrow keys would take it.
  void moveCursorTo(const CellPosition& cell);
  Task<> handlePointer(const InputEvent& input);
  // A press on the tool panel beside the screen chooses a tool; a drag goes on as off the map.
  void pointAtPanel(const InputEvent& input);
  Task<> pressPointer(const InputEvent& input);
  void movePointer(const InputEvent& input);
  Task<> releasePointer(const InputEvent& input);
  // A press on a line of the legend or of the help panel picks a brush; false elsewhere.
  Task<bool> pickFromPanels(int x, int y);
  void setBrush(const Brush& brush);
  // The frame around a brush's line of the legend or the help panel.
  static Rect brushFrame(const Brush& brush);
  // The brush's frame and the selection's outline, over what was drawn without them.
  void showToolMarks();
  Task<> pickBrushAtCursor();
  // The cursor moves to a cell without a readout; the edit loop shows it.
  void placeCursor(CellPosition at);
  // The cursor's cell drawn again, without the marker.
  void redrawCursorCell();
  void paintAlong(Drag& drag, CellPosition to);
  void redrawMapCell(CellPosition at);
  void redrawArea(const CellArea& area);
  void drawOutline(const CellArea& area, int colour);
  void eraseOutline(const CellArea& area);
  void showSelection(const std::optional<CellArea>& selection);
  void markSelectionCorner();
  Task<> copySelection();
  bool brushIsMark() const { return tools.brush.kind == Brush::Kind::Mark; }
  Task<> pasteClipboard();
  // A key ends a drag where the pointer last was: a stroke is kept as one step, a rectangle
  // not yet let go is dropped, so that the key's own edit is a step of its own.
  void endDrag();
  // Ends an edit of many cells: one undo step, and the refusal of the cells asked shown once.
  Task<> finishEdit(bool allowed, const CellMask& asked);
  // Why the rules refused a tool's edit, and where, in the message area until the next input.
  Task<> showRefusal(const RefusalReport& report);
  // Shows the marks a mark brush paints, as "W" and "O" do.
  void showMarksOf(const Brush& brush);
  // Redraws what an edit, an undo or a redo changed on the map.
  void showChange(const Change& change);
  // The same for a load step: the document comes back, and the whole screen is drawn anew.
  Task<> takeLoad(bool redo);
  // Shows what the session answered to a file to open or a request to close.
  Task<> showAnswer(const Session::Answer& answer);

  // What the readout is drawn from, and the screen's draw count: while they stay as the
  // readout last left them, drawing it again would change no pixel.
  struct ReadoutKey {
    std::uint64_t drawCount = 0;
    CellPosition at{};
    std::uint8_t cell = 0;
    bool holding = false;
    bool zoomActive = false;
    int colour = 0;
    int page = 0;
    friend bool operator==(const ReadoutKey&, const ReadoutKey&) = default;
  };
  ReadoutKey readoutKey() const;

  // The key of the readout on the screen, if it is known to stand as drawn.
  std::optional<ReadoutKey> readoutShown_;
  ToolMode activeTool_ = ToolMode::Stroke;
  // The map cell the pointer was last over, for the panel.
  std::optional<CellPosition> pointerCell_;

 public:
  // The cursor cell; the readout reads it out, the edit keys change it.
  CellPosition cursor{};
  // The block, its rules and its history: every edit of the map goes through here.
  Document& document;
  // The info frames' readout of the cursor's cell, or of the one under the pointer.
  Readout& readout;
  // The brush, the drag, the selection and the clipboard.
  PaintTools tools;
  // The zoom view over the small map: when it ends, the small map and the frames come back.
  Task<std::optional<CellPosition>> zoomIn(bool pickCells = false);
  // The band view of the map, which "Z" opens here and in the main menu.
  ZoomView& zoomView;
  // The emulators started on private copies of the block.
  PlayTest& playTest;
  // Which file is open, and whether its edits are saved.
  Session& session;
};

}  // namespace mapedit
