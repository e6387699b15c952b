// SPDX-License-Identifier: GPL-3.0-or-later
// The mapedit module: a snapshot's map read and edited from Python through the editor's rules.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "editor/document.h"
#include "editor/tools/brush.h"
#include "editor/tools/cell_area.h"
#include "editor/tools/flood.h"
#include "gamedata/program_end.h"
#include "gamedata/tables.h"

namespace py = pybind11;

namespace mapedit {

namespace {

// What Python sees of the module's own classes, defined in Python so that they are ordinary
// exceptions and tuples.
constexpr const char* PythonPart = R"(
import collections

class Refused(Exception):
    """The editor's rules refused an edit: reason is theirs, x and y the cell (or None)."""

    def __init__(self, reason, x=None, y=None):
        super().__init__(reason if x is None else f"{x},{y}: {reason}")
        self.reason = reason
        self.x = x
        self.y = y

class SnapshotError(Exception):
    """A file the editor would not load or save, with the editor's line and exit code."""

    def __init__(self, message, exit_code):
        super().__init__(message)
        self.exit_code = exit_code

Character = collections.namedtuple("Character", "number name x y x2 y2 place fixed")
Character.__doc__ = """A character as the block records it: its place (x, y) and the second
copy of it (x2, y2), 0-based; place is the name its stronghold goes by; fixed ones never move."""
)";

// Longest piece of a bad argument that a message repeats.
constexpr std::size_t EchoedLength = 40;

// Binds Document to Python. Arguments arrive as plain handles, and the converters (coordinate,
// cellAt, terrainCode, markBit, filePath) check them and turn 0-based cells into the rules'
// 1-based ones. The edit functions then ask doc.rules(), raise Refused on a no, and only after
// that change the document. A failure sets the Python error and throws error_already_set, which
// pybind11 hands on to the interpreter. Refused, SnapshotError and Character are defined by
// running PythonPart at import, so the helpers fetch them from the module by name.
py::object moduleAttr(const char* name) {
  return py::module_::import("mapedit").attr(name);
}

// A message may hold a path in any bytes: those that are no UTF-8 are shown escaped.
py::str text(const std::string& message) {
  // The length is passed, so a NUL inside the message does not end it. A stray byte 0xFF comes out
  // as the four characters \xff instead of raising a second error.
  PyObject* decoded = PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()),
                                           "backslashreplace");
  if (!decoded) throw py::error_already_set();
  // The decoder returns a new reference, so it is stolen; borrowing it would leak the string.
  return py::reinterpret_steal<py::str>(decoded);
}

// The error must be set before the throw, because error_already_set collects the pending Python
// error when it is constructed.
[[noreturn]] void raise(PyObject* type, const std::string& message) {
  PyErr_SetObject(type, text(message).ptr());
  throw py::error_already_set();
}

// OSError with the editor's report, and as exit_code the number the editor ends with.
[[noreturn]] void raiseFileError(const FileError& failure) {
  // The instance is made first so that exit_code can be hung on it; PyErr_SetObject then raises
  // this very object, attribute included.
  const py::object error =
      py::reinterpret_borrow<py::object>(PyExc_OSError)(text(failure.report()));
  error.attr("exit_code") = failure.errorNumber;
  PyErr_SetObject(PyExc_OSError, error.ptr());
  throw py::error_already_set();
}

// The message goes through text() since it may name a path that is no UTF-8. The exit code is
// passed to the constructor, which SnapshotError, unlike OSError, has a place for.
[[noreturn]] void raiseSnapshotError(const SnapshotRefused& refused) {
  const py::object error = moduleAttr("SnapshotError")(text(refused.message), refused.exitCode);
  PyErr_SetObject(error.get_type().ptr(), error.ptr());
  throw py::error_already_set();
}

// x and y are 0-based, as the script counts, or both None when no single cell is to blame. With 3
// and 4 the exception reads "3,4: " and the reason; with None it is the reason alone.
[[noreturn]] void raiseRefused(std::string_view reason, py::object x, py::object y) {
  const py::object error = moduleAttr("Refused")(py::str(std::string(reason)), x, y);
  PyErr_SetObject(error.get_type().ptr(), error.ptr());
  throw py::error_already_set();
}

std::string echoed(py::handle value) {
  std::string text = py::repr(value);
  // The cut counts bytes, so it may split a UTF-8 character; text() later shows the leftover bytes
  // escaped.
  if (text.size() > EchoedLength) text = text.substr(0, EchoedLength) + "...";
  return text;
}

// One coordinate, 0-based as the readout counts; anything else is refused before the block is
// touched.
int coordinate(py::handle value, int count, const char* axis) {
  // Takes an int or anything with __index__. A float or a str raises TypeError here, so 2.0 is not
  // quietly taken for 2.
  PyObject* index = PyNumber_Index(value.ptr());
  if (!index) throw py::error_already_set();
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(index, &overflow);
  // PyNumber_Index gave a new reference; it is released before any of the throws below can skip
  // it.
  Py_DECREF(index);
  // -1 is a possible value as well as the sign of an error, so only a pending exception tells them
  // apart. A number too large for long long sets `overflow` instead, and ends as an IndexError
  // like any other off the map.
  if (overflow == 0 && n == -1 && PyErr_Occurred()) throw py::error_already_set();
  // Negative numbers are refused, not counted from the end as Python's own indexing would. With a
  // count of 64 the values 0 to 63 pass.
  if (overflow != 0 || n < 0 || n >= count)
    raise(PyExc_IndexError, std::string(axis) + " " + echoed(value) + " is off the map (0.." +
                                std::to_string(count - 1) + ")");
  return static_cast<int>(n);
}

// A cell of the rules, 1-based, from the readout's 0-based column and row.
CellPosition cellAt(py::handle x, py::handle y) {
  return {coordinate(x, MapColumns, "column") + 1, coordinate(y, MapRows, "row") + 1};
}

std::string lowered(std::string_view text) {
  std::string low(text);
  // The parameter is unsigned char because tolower is undefined for the negative values a plain
  // char may have.
  std::transform(low.begin(), low.end(), low.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return low;
}

// A terrain code by the name the legend and the readout give it, in any case.
std::uint8_t terrainCode(py::handle name) {
  if (!py::isinstance<py::str>(name))
    raise(PyExc_TypeError, "a terrain is named by a str, not " + echoed(name));
  const std::string wanted = lowered(name.cast<std::string>());
  // The index into TerrainNames is the code itself, so the table's order matters here as it does
  // for TERRAINS.
  for (std::size_t code = 0; code < TerrainNames.size(); ++code)
    if (lowered(TerrainNames[code]) == wanted) return static_cast<std::uint8_t>(code);
  // No name matched: the message lists them all, with the comma put before each name but the
  // first.
  std::string known;
  for (std::string_view terrain : TerrainNames)
    known += (known.empty() ? "" : ", ") + std::string(terrain);
  raise(PyExc_ValueError, "no terrain is called " + echoed(name) + "; the terrains are " + known);
}

// Unlike terrain names, the marks must be in lower case. A value that is no str falls through to
// the same ValueError as an unknown name.
std::uint8_t markBit(py::handle name) {
  if (py::isinstance<py::str>(name)) {
    const std::string mark = name.cast<std::string>();
    if (mark == "tunnel") return TunnelMark;
    if (mark == "mist") return MistMark;
  }
  raise(PyExc_ValueError, "a mark is \"tunnel\" or \"mist\", not " + echoed(name));
}

// A path as the operating system takes it: str, bytes or os.PathLike, without a NUL byte,
// which would cut it short.
std::string filePath(py::handle path) {
  const py::object os = py::module_::import("os");
  // fsencode does the sorting out of types and raises TypeError for anything else. The string
  // copied from its bytes keeps their full length, so a NUL is still there to be found below.
  const py::bytes bytes = os.attr("fsencode")(path);
  std::string text = bytes;
  if (text.find('\0') != std::string::npos)
    raise(PyExc_ValueError, "a path may not hold a NUL byte: " + echoed(path));
  if (text.empty()) raise(PyExc_ValueError, "the path is empty");
  return text;
}

// Why the editor says "impossible" where no rule of the rules unit is asked.
constexpr std::string_view NothingHeld = "no cell is held";
constexpr std::string_view HeldCellInTheWay =
    "the step would change the held cell or its character; drop it first";

// An answer that tests true allows the edit, and the call then does nothing. x and y are the
// script's own 0-based values, for Refused to repeat.
void refuseUnless(RuleAnswer answer, py::handle x, py::handle y) {
  if (!answer)
    raiseRefused(refusalText(answer.why), py::reinterpret_borrow<py::object>(x),
                 py::reinterpret_borrow<py::object>(y));
}

// Each call that changes the block is one step of the history.
void paintCell(Document& doc, py::handle x, py::handle y, py::handle terrain) {
  // Both arguments are converted and the rule asked before setTerrain, so a call that raises has
  // changed nothing and ends no step.
  const CellPosition at = cellAt(x, y);
  const std::uint8_t code = terrainCode(terrain);
  refuseUnless(doc.rules().mayBecome(at, code), x, y);
  doc.setTerrain(at, code);
  doc.endStep();
}

void markCell(Document& doc, py::handle x, py::handle y, py::handle mark, bool on) {
  const CellPosition at = cellAt(x, y);
  const std::uint8_t bit = markBit(mark);
  refuseUnless(doc.rules().mayChangeMark(at, bit), x, y);
  // The last argument asks for erasing, the reverse of `on`: mark(on=False) passes true and clears
  // the bit, while paintCells passes false to lay terrain.
  doc.paint(at, Brush::mark(bit), !on);
  doc.endStep();
}

// No step is ended here; dropCell does that once the cell has been put down.
void takeCell(Document& doc, py::handle x, py::handle y) {
  const CellPosition at = cellAt(x, y);
  refuseUnless(doc.rules().mayTake(at), x, y);
  doc.take(at);
}

void dropCell(Document& doc, py::handle x, py::handle y) {
  const CellPosition at = cellAt(x, y);
  // Asked before the rule, which judges only the target cell. The coordinates have been checked by
  // now, so a cell off the map is reported even when nothing is held.
  if (!doc.hold().holding)
    raiseRefused(NothingHeld, py::reinterpret_borrow<py::object>(x),
                 py::reinterpret_borrow<py::object>(y));
  refuseUnless(doc.rules().mayReceiveDrop(at), x, y);
  doc.drop(at);
  doc.endStep();
}

// Paints a set of cells as one step: refused whole at the first cell the rules refuse, in row
// order, unless `partial`, which paints the rest as the editor's brush does. Returns the
// number of cells left as they were.
int paintCells(Document& doc, const CellMask& cells, py::handle terrain, bool partial) {
  const std::uint8_t code = terrainCode(terrain);
  int refused = 0;
  // The whole set is checked before anything is painted; a refusal without `partial` therefore
  // leaves no half-painted area.
  for (int y = 1; y <= MapRows; ++y)
    for (int x = 1; x <= MapColumns; ++x) {
      if (!cells.has({x, y})) continue;
      const RuleAnswer answer = doc.rules().mayBecome({x, y}, code);
      if (answer) continue;
      // The loops count from 1 and Refused from 0: a refusal at {5, 3} is reported as 4,2. With
      // `partial` false this raises, so the count below only grows when it is true.
      if (!partial) refuseUnless(answer, py::int_(x - 1), py::int_(y - 1));
      ++refused;
    }
  // The mask still holds the refused cells. The returned count relies on paint passing over them.
  doc.paint(cells, Brush::terrain(code), false);
  doc.endStep();
  return refused;
}

// False when there is no step to take.
bool takeStep(Document& doc, bool redo) {
  const UndoLog& history = doc.history();
  // An empty history is an ordinary answer, False. It is tested first so that a refusal further
  // down can only mean a step that exists but may not be taken.
  if (!(redo ? history.redoStep() : history.undoStep())) return false;
  // Refused carries None for the cell, as a step may touch many.
  if (!(redo ? doc.redo() : doc.undo()).allowed)
    raiseRefused(HeldCellInTheWay, py::none(), py::none());
  return true;
}

// Characters count from 1 and the block's tables from 0: number 1 reads byte 0 of each of the four
// position tables. The arguments must keep the order of the namedtuple's fields, which are filled
// by position.
py::object characterOf(const GameBlock& block, int number) {
  const auto entry = static_cast<std::size_t>(number - 1);
  const auto byte = [&](std::size_t table) { return int{block.bytes[table + entry]}; };
  return moduleAttr("Character")(number, std::string(characterName(number)), byte(PosXOffset),
                                 byte(PosYOffset), byte(Pos2XOffset), byte(Pos2YOffset),
                                 std::string(placeNameOf(number)), isFixedCharacter(number));
}

// Gives one UserWarning per line. PyErr_WarnEx returns non-zero when the script's filters turn
// warnings into errors; that exception is passed on and the remaining lines are dropped. The trip
// through text() makes the line valid UTF-8, which the call expects.
void warnEach(const std::string& lines) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    if (PyErr_WarnEx(PyExc_UserWarning, text(line).cast<std::string>().c_str(), 1) != 0)
      throw py::error_already_set();
}

// Loads as the editor's "L" does, into a block of ones that a short SNA file leaves in part.
std::unique_ptr<Document> openDocument(py::handle path) {
  auto doc = std::make_unique<Document>();
  doc->reset();
  doc->snapshots.names.input = filePath(path);
  try {
    doc->load();
  } catch (const FileError& error) {
    raiseFileError(error);
  } catch (const SnapshotRefused& refused) {
    raiseSnapshotError(refused);
  }
  // Makes the block as loaded the state that `unsaved` compares with.
  doc->markSaved();
  return doc;
}

// A copy of the opened file with only the block's bytes changed, through the file layer.
void saveDocument(Document& doc, py::handle path) {
  doc.snapshots.names.output = filePath(path);
  std::ostringstream notices;
  // Points into this call's own stream, so it is cleared after the save and in both handlers; the
  // document outlives the stream.
  doc.snapshots.notices = &notices;
  try {
    doc.save();
  } catch (const FileError& error) {
    doc.snapshots.notices = nullptr;
    raiseFileError(error);
  } catch (const SnapshotRefused& refused) {
    doc.snapshots.notices = nullptr;
    raiseSnapshotError(refused);
  }
  doc.snapshots.notices = nullptr;
  // Done before the warnings, since one of them may be raised as an exception. The file has been
  // written by then, and the document must not go on counting as unsaved.
  doc.markSaved();
  warnEach(notices.str());
}

}  // namespace

}  // namespace mapedit

PYBIND11_MODULE(mapedit, m) {
  using namespace mapedit;
  m.doc() = "Read and edit the map of a snapshot through the editor's rules.";
  // Runs in the module's own namespace, so the classes become attributes of mapedit, where
  // moduleAttr looks for them and scripts can catch them.
  py::exec(PythonPart, m.attr("__dict__"));

  // A name's position is its code, so a script can index TERRAINS with the low four bits of
  // cell().
  py::tuple terrains(TerrainNames.size());
  for (std::size_t code = 0; code < TerrainNames.size(); ++code)
    terrains[code] = py::str(std::string(TerrainNames[code]));
  m.attr("TERRAINS") = terrains;
  m.attr("COLUMNS") = MapColumns;
  m.attr("ROWS") = MapRows;
  m.attr("TUNNEL") = TunnelMark;
  m.attr("MIST") = MistMark;

  py::class_<Document>(m, "Document",
                       "A snapshot's map, edited through the editor's rules. Cells are "
                       "(column, row), 0-based as the readout counts them.")
      .def(
          "cell",
          [](const Document& doc, py::handle x, py::handle y) {
            return int{doc.cell(cellAt(x, y))};
          },
          py::arg("x"), py::arg("y"), "The cell's byte: terrain in bits 0-3, MIST, TUNNEL.")
      .def(
          "terrain",
          [](const Document& doc, py::handle x, py::handle y) {
            // The mask drops the mark bits. terrainName counts from 1, so code 0 asks for name 1.
            return std::string(terrainName((doc.cell(cellAt(x, y)) & TerrainMask) + 1));
          },
          py::arg("x"), py::arg("y"), "The name of the cell's terrain, as the readout gives it.")
      .def("paint", &paintCell, py::arg("x"), py::arg("y"), py::arg("terrain"),
           "Gives the cell a terrain, by name.")
      .def("mark", &markCell, py::arg("x"), py::arg("y"), py::arg("mark"), py::arg("on") = true,
           "Sets (or with on=False clears) the \"tunnel\" or \"mist\" mark.")
      .def("take", &takeCell, py::arg("x"), py::arg("y"),
           "Picks up the cell, and the character of a stronghold, as the editor's take.")
      .def("drop", &dropCell, py::arg("x"), py::arg("y"),
           "Puts the taken cell down here; the two cells swap.")
      .def_property_readonly(
          "held",
          [](const Document& doc) -> py::object {
            if (!doc.hold().holding) return py::none();
            // The hold is already 0-based, unlike the rules' cells, and needs no shift.
            return py::make_tuple(int{doc.hold().x}, int{doc.hold().y});
          },
          "The cell taken and not yet dropped, or None.")
      .def(
          "flood",
          [](Document& doc, py::handle x, py::handle y, py::handle terrain, bool partial) {
            // The region is worked out in full before painting starts, so the new terrain cannot
            // alter how far it reaches.
            return paintCells(doc, floodRegion(doc.block, cellAt(x, y)), terrain, partial);
          },
          py::arg("x"), py::arg("y"), py::arg("terrain"), py::kw_only(), py::arg("partial") = false,
          "Paints the region of the cell's terrain that it reaches edge to edge, as one step. "
          "A cell the rules refuse refuses it all, unless partial, which leaves such cells as "
          "they are; returns how many it left.")
      .def(
          "rectangle",
          [](Document& doc, py::handle x0, py::handle y0, py::handle x1, py::handle y1,
             py::handle terrain, bool partial) {
            // Both corners pass through cellAt: a rectangle that reaches off the map raises
            // IndexError and is not clipped.
            const CellArea area = CellArea::between(cellAt(x0, y0), cellAt(x1, y1));
            return paintCells(doc, area.mask(), terrain, partial);
          },
          py::arg("x0"), py::arg("y0"), py::arg("x1"), py::arg("y1"), py::arg("terrain"),
          py::kw_only(), py::arg("partial") = false,
          "Paints the rectangle with these corners, edges included, as flood does.")
      .def(
          "characters",
          [](const Document& doc) {
            // The tuples hold the bytes as they are now; a list fetched earlier does not follow
            // later edits.
            py::list characters;
            for (int number = 1; number <= CharacterCount; ++number)
              characters.append(characterOf(doc.block, number));
            return characters;
          },
          "Every character, 1 to 128.")
      .def(
          "character_at",
          [](const Document& doc, py::handle x, py::handle y) -> py::object {
            const std::uint8_t number = doc.rules().characterAt(cellAt(x, y));
            // characterOf subtracts 1 from a real number to find its table entry, so the
            // no-character value has to be caught first.
            if (number == NoCharacter) return py::none();
            return characterOf(doc.block, number);
          },
          py::arg("x"), py::arg("y"),
          "The character a stronghold is named after, as the readout names it; else None.")
      .def(
          "undo", [](Document& doc) { return takeStep(doc, false); },
          "Takes back the last edit; False when there is none.")
      .def(
          "redo", [](Document& doc) { return takeStep(doc, true); },
          "Puts forward the last edit taken back; False when there is none.")
      .def_property_readonly("undo_count",
                             [](const Document& doc) { return doc.history().undoCount(); })
      .def_property_readonly("redo_count",
                             [](const Document& doc) { return doc.history().redoCount(); })
      .def_property_readonly(
          "unsaved", &Document::unsaved,
          "Whether the block differs from the file as it was opened or last saved.")
      .def("save", &saveDocument, py::arg("path"),
           "Writes a copy of the opened file in which only the game's block differs, as the "
           "editor saves; the file it replaces is kept until the copy is whole.");

  // The unique_ptr hands the Document to Python, which frees it with the last reference. The class
  // binds no constructor, so scripts get a Document only from here.
  m.def(
      "open", [](py::handle path) { return openDocument(path); }, py::arg("path"),
      "Opens a snapshot (any format the editor reads) as a Document.");
}
