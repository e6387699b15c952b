// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/patch/patch_apply.h"

#include <cstdio>

namespace mapedit {

namespace {

// Bits 4 and 5 of a cell: no key changes them.
constexpr std::uint8_t GameBits = 0x30;

// Meant for byte values: 5 gives "0x05". The buffer has room for them, and snprintf would cut a
// longer number short.
std::string hex(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", value);
  return buffer;
}

// Takes the editor's 1-based cell and writes it 0-based, as the patch names it.
std::string cellText(CellPosition at) {
  return std::to_string(at.x - 1) + "," + std::to_string(at.y - 1);
}

// For a fixed character, `at` must be the cell it stands on, since its name is looked up there;
// move() picks the source cell for that reason.
std::string reasonText(const MapEdits& edits, CellPosition at, Refusal why) {
  std::string line(refusalText(why));
  if (why == Refusal::FixedCharacter)
    line += " (" + std::string(characterName(edits.characterAt(at))) + ")";
  if (why == Refusal::StrongholdMayNotAppear || why == Refusal::StrongholdMayNotDisappear)
    line += " (a stronghold moves only with its character)";
  return line;
}

// `change` points into the patch's own list, so the patch must outlive the move and its list must
// not change meanwhile. The cells are 1-based and come from the character's first position.
struct Move {
  const MapPatch::Character* change;
  CellPosition source;
  CellPosition target;
};

// Carries out one patch on the edits, in the order want, move, setCells, checkReached. want() only
// reads the block and fills wanted_ and moves_, which the later steps work from; those edit the
// block or add refusals to the report. Undoing the edits after a refusal is left to applyPatch.
class Applying {
 public:
  Applying(MapEdits& edits, PatchReport& report) : edits_(edits), report_(report) {}

  // The block as the patch would leave it, from the changes the block is ready for.
  void want(const MapPatch& patch) {
    // Starting from the block as it is now means that a cell left out below is wanted as it
    // stands, so the patch asks for no change to it.
    wanted_ = edits_.block();
    for (const MapPatch::Cell& cell : patch.cells) {
      const CellPosition at{cell.x + 1, cell.y + 1};
      const std::uint8_t now = edits_.cell(at);
      // For a change from 0x05 to 0x07: a cell holding 0x05 is to be changed; one holding 0x07 has
      // the change already and is counted but not listed; one holding 0x02 is counted and listed
      // as left out.
      if (now == cell.before) {
        wanted_.bytes[mapCellOffset(at.x, at.y)] = cell.after;
        continue;
      }
      ++report_.otherCells;
      if (now != cell.after)
        report_.leftOut.push_back("left out cell " + cellText(at) + ": it holds " + hex(now) +
                                  ", not " + hex(cell.before) + " (" + hex(cell.before) + " -> " +
                                  hex(cell.after) + ")");
    }
    for (const MapPatch::Character& change : patch.characters) {
      const CharacterPlace now = characterPlaceOf(edits_.block(), change.character);
      // Both positions must be as the patch found them. A character already at its new place is
      // counted as other, with no line in the report.
      if (now == change.before) {
        setCharacterPlace(wanted_, change.character, change.after);
        moves_.push_back({&change,
                          {change.before.x + 1, change.before.y + 1},
                          {change.after.x + 1, change.after.y + 1}});
        continue;
      }
      ++report_.otherCharacters;
      if (now != change.after)
        report_.leftOut.push_back("left out character " + std::to_string(change.character) + " " +
                                  characterTitle(change.character) + ": it is at " +
                                  placeText(now) + ", not " + placeText(change.before));
    }
  }

  // Each move as a take and a drop, in an order in which every drop lands on open land: a
  // stronghold may move onto the place another one leaves.
  void move() {
    std::vector<Move> pending = moves_;
    bool moved = true;
    // If A goes to B's cell and B to open land, the first pass puts A off and moves B, and the
    // second moves A. A pass that moves nothing ends the loop, so two strongholds that trade
    // places stay pending and are refused below.
    while (moved && !pending.empty()) {
      moved = false;
      std::vector<Move> later;
      for (const Move& move : pending) {
        if (whyNot(move) != Refusal::None) {
          later.push_back(move);
          continue;
        }
        edits_.drop(move.source, move.target, edits_.cell(move.source),
                    static_cast<std::uint8_t>(move.change->character));
        moved = true;
      }
      pending = std::move(later);
    }
    // The reason is asked for again, now that all possible moves are made, so that it tells what
    // stands in the way at the end.
    for (const Move& move : pending) {
      const Refusal why = whyNot(move);
      // Says which end of the move the refusal is about. A fixed place can be either end, so the
      // source is compared with it.
      const bool atSource = why == Refusal::CharacterMovesWithStronghold ||
                            why == Refusal::FixedCharacter ||
                            (why == Refusal::FixedPlace && move.source == FixedPlace);
      const CellPosition at = atSource ? move.source : move.target;
      refuse("refused character " + std::to_string(move.change->character) + " " +
             characterTitle(move.change->character) + ": " + placeText(move.change->before) +
             " -> " + placeText(move.change->after) + ": cell " + cellText(at) + ": " +
             reasonText(edits_, at, why));
    }
  }

  // Every cell still not as wanted, as the keys would set it.
  void setCells() {
    // Runs after the moves, so that cells a drop has already brought to the wanted value are
    // passed over and strongholds need not be put by hand.
    for (int y = 1; y <= MapRows; ++y)
      for (int x = 1; x <= MapColumns; ++x) {
        const CellPosition at{x, y};
        const std::uint8_t now = edits_.cell(at);
        const std::uint8_t wanted = wanted_.bytes[mapCellOffset(x, y)];
        if (now == wanted) continue;
        // The refusal stands unless the game's bits agree. From 0x05 to 0x15 the differing bits
        // are 0x10, within 0x30, so the rules are not even asked; from 0x15 to 0x17 they are 0x02,
        // and mayPut decides.
        RuleAnswer answer{Refusal::GameBitsKept};
        if (((now ^ wanted) & GameBits) == 0) answer = edits_.mayPut(at, wanted);
        if (answer) {
          edits_.putCell(at, wanted);
          continue;
        }
        // The loop goes on after a refusal, so that the report lists all the refused cells at
        // once.
        refuse("refused cell " + cellText(at) + ": " + cellLookText(edits_.block(), at, now) +
               " -> " + cellLookText(edits_.block(), at, wanted) + " (" + hex(now) + " -> " +
               hex(wanted) + "): " + reasonText(edits_, at, answer.why));
      }
  }

  // Whatever the steps above could not reach: a drop puts a character at one place twice, so
  // that a patch giving it two places is refused here.
  void checkReached() {
    // With refusals already reported the patch is undone anyway, and a move refused earlier would
    // be listed a second time.
    if (!report_.refusals.empty()) return;
    for (const Move& move : moves_) {
      const CharacterPlace now = characterPlaceOf(edits_.block(), move.change->character);
      if (now != move.change->after)
        refuse("refused character " + std::to_string(move.change->character) + " " +
               characterTitle(move.change->character) + ": " + placeText(move.change->before) +
               " -> " + placeText(move.change->after) + ": " +
               std::string(refusalText(Refusal::CharacterMovesWithStronghold)));
    }
  }

 private:
  Refusal whyNot(const Move& move) const {
    const MapPatch::Character& change = *move.change;
    // Two different new positions cannot come from one drop. The map's bounds are tested here too,
    // before the edits are asked about either cell.
    if (change.after.x != change.after.x2 || change.after.y != change.after.y2 ||
        !onMap(move.source.x, move.source.y) || !onMap(move.target.x, move.target.y))
      return Refusal::CharacterMovesWithStronghold;
    if (const RuleAnswer answer = edits_.mayTake(move.source); !answer) return answer.why;
    // Taking a cell takes the character the readout names on it, and only that one.
    if (edits_.characterAt(move.source) != change.character)
      return Refusal::CharacterMovesWithStronghold;
    return edits_.mayReceiveDrop(move.target).why;
  }

  void refuse(std::string line) { report_.refusals.push_back(std::move(line)); }

  MapEdits& edits_;
  PatchReport& report_;
  GameBlock wanted_;
  std::vector<Move> moves_;
};

}  // namespace

// All or nothing where the rules are concerned: one refusal puts back everything done. Changes the
// block is not ready for are a different matter, and with threeWay they are left out while the
// rest goes in.
PatchReport applyPatch(const MapPatch& patch, MapEdits& edits, bool threeWay) {
  PatchReport report;
  report.threeWay = threeWay;
  const GameBlock before = edits.block();
  report.baseMatches = blockHash(edits.block()) == patch.base;
  // Closes the step before the patch's own edits begin, so that the step taken at the end holds
  // these alone and putting it back undoes nothing earlier.
  edits.takeStep();
  Applying applying(edits, report);
  applying.want(patch);
  // A patch whose old values are not its own base's is another base's, whatever its hash says.
  report.baseMatches = report.baseMatches && report.otherCells + report.otherCharacters == 0;
  // Nothing has been edited yet, but the report already has the counts and lines of what did not
  // match.
  if (!report.baseMatches && !threeWay) return report;
  applying.move();
  applying.setCells();
  applying.checkReached();
  const EditStep step = edits.takeStep();
  if (report.refused()) {
    edits.putBack(step, false);
    return report;
  }
  // Counted from the block before and after, not from the patch, so that cells changed by a drop
  // count and changes left out do not.
  for (std::size_t i = MapBlockOffset; i < GameBlockSize; ++i)
    report.cellsApplied += before.bytes[i] != edits.block().bytes[i];
  for (int character = 1; character <= CharacterCount; ++character)
    report.charactersApplied +=
        characterPlaceOf(before, character) != characterPlaceOf(edits.block(), character);
  return report;
}

}  // namespace mapedit
