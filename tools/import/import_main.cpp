// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-import [--skip-refused] INPUT MAPFILE [OUTPUT]: applies the cells of a map file
// (.tmx, .tmj, .csv or .json) that differ from INPUT's map, each as the editor's keys would and
// only where its rules allow, and writes the result as the editor would save it. Exits as
// mapedit-diff does: 0 written (or nothing to write), 1 refused (nothing written), 2 trouble.
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/map_edits.h"
#include "gamedata/game_model.h"
#include "gamedata/input_file.h"
#include "gamedata/printable_line.h"
#include "gamedata/program_end.h"
#include "gamedata/snapshot_formats.h"
#include "program_support/command_line.h"
#include "tools/import/map_import.h"
#include "tools/import/map_reading.h"
#include "tools/map_files/map_files.h"

namespace {

using namespace mapedit;

constexpr int WrittenExitCode = 0;
constexpr int RefusedExitCode = 1;
// Also handed to answerWithoutRunning, so that this program's code for trouble goes along with its
// usage text.
constexpr int TroubleExitCode = 2;

// The files are checked only when the action is Run; under any other action there may be none, so
// they must not be indexed before main has dealt with it.
struct ImportCommandLine {
  CommandLine::Action action = CommandLine::Action::Run;
  std::string problem;
  bool skipRefused = false;
  std::vector<std::string> files;  // INPUT MAPFILE [OUTPUT]
};

ImportCommandLine parseImportCommandLine(int argc, const char* const* argv) {
  constexpr OptionSpec Options[] = {{"skip-refused", 0, false}};
  const ScannedCommandLine scanned = scanCommandLine(argc, argv, Options);
  ImportCommandLine line;
  line.action = scanned.action;
  line.problem = scanned.problem;
  // Bare words are collected in order. The only option there is takes no value, so anything else
  // in the list can only be --skip-refused, and giving it twice changes nothing.
  for (const auto& [option, text] : scanned.arguments)
    if (option == ScannedCommandLine::Name)
      line.files.push_back(text);
    else
      line.skipRefused = true;
  // Only a line that would run is checked, so "--help" without files still shows the help and a
  // problem found by the scan is not replaced. Refusing unknown endings here is what lets main
  // treat every remaining kind as JSON.
  if (line.action == CommandLine::Action::Run &&
      (line.files.size() < 2 || line.files.size() > 3 ||
       mapFileKindOf(line.files[1]) == MapFileKind::None))
    line.action = CommandLine::Action::Usage;
  return line;
}

const char* const UsageLine =
    "usage: mapedit-import [--skip-refused] INPUT MAPFILE.tmx|.tmj|.csv|.json [OUTPUT]";

std::string helpText() {
  return std::string(UsageLine) +
         "\n\n"
         "Applies the cells of a map file that differ from INPUT's map, each as the editor's\n"
         "keys would set it and only where the editor's rules allow it, and writes a copy of\n"
         "INPUT with the edited map, as the editor saves.\n"
         "\n"
         "  INPUT           a snapshot the editor loads: SNA, Z80, SZX or any other format\n"
         "                  libspectrum reads\n"
         "  MAPFILE         a Tiled map (.tmx, or .tmj in Tiled's JSON format) as\n"
         "                  mapedit-export writes it and Tiled saves it (layers in CSV, Base64,\n"
         "                  zlib or gzip), or a .csv or .json as mapedit-export writes them\n"
         "  OUTPUT          the snapshot written (default INPUT's name with \"-edited\" before\n"
         "                  its ending)\n"
         "  --skip-refused  write the cells the rules allow even when others are refused\n"
         "  -h, --help      show this text\n"
         "  -V, --version   show the version\n"
         "\n"
         "Exit status: 0 when OUTPUT was written or nothing differs, 1 when a cell or a\n"
         "character was refused and nothing written, 2 on trouble.\n";
}

std::string troubleOf(const FileError& error) {
  // The location names the step and the file: "open d1.sna".
  return "cannot " + error.location + ": " + std::strerror(error.errorNumber);
}

// Returns the exit code as well, so that a caller can report and leave main in one statement.
int trouble(const std::string& line) {
  std::cerr << "mapedit-import: " << escapedForLine(line) << '\n';
  return TroubleExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const ImportCommandLine line = parseImportCommandLine(argc, argv);
  const std::string help = helpText();
  if (const auto code = answerWithoutRunning(line.action, line.problem,
                                             {"mapedit-import", UsageLine, help, TroubleExitCode},
                                             std::cout, std::cerr))
    return *code;
  // From here on the action is Run, so there are two or three names.
  const std::string& input = line.files[0];
  const std::string& mapFile = line.files[1];
  const std::string output = line.files.size() > 2 ? line.files[2] : editedName(input);
  // Checked before anything is read, so a mix-up of the names ends the run with the map file
  // untouched.
  if (namesSameFile(output, mapFile))
    return trouble(output + " would be written over the map file " + mapFile);
  if (line.files.size() > 2)
    if (const std::string problem = outputNameProblem(output); !problem.empty())
      return trouble(problem);

  // The editor's own load, rules and save.
  auto model = std::make_unique<GameModel>();
  // The names and the stream for notices have to be set before loadSnapshot, which takes no
  // arguments of its own.
  model->snapshots.names = {input, output};
  model->snapshots.notices = &std::cerr;
  MapProposal proposal;
  try {
    // The snapshot comes before the map file because the readers for .tmx, .tmj and .json are
    // given its game block; only readCsv does without.
    model->loadSnapshot();
    InputFile file(*model->snapshots.files, mapFile);
    std::vector<std::uint8_t> bytes;
    // This refusal is caught on the spot because here it concerns the map file's size. The outer
    // handler would print the message meant for a snapshot, without the map file's name.
    try {
      bytes = file.readAll(MapFileLimit);
    } catch (const SnapshotRefused&) {
      return trouble(mapFile + ": larger than any map file is");
    }
    file.close();
    // Only a view of the bytes, which therefore have to stay alive until the reader has returned.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (mapFileKindOf(mapFile)) {
      case MapFileKind::Tmx:
        proposal = readTmx(text, mapFile, model->gameBlock);
        break;
      case MapFileKind::Tmj:
        proposal = readTmj(text, mapFile, model->gameBlock);
        break;
      case MapFileKind::Csv:
        proposal = readCsv(text, mapFile);
        break;
      // This is JSON: a name of no known kind was turned away with the command line.
      default:
        proposal = readJson(text, mapFile, model->gameBlock);
        break;
    }
  } catch (const FileError& error) {
    return trouble(troubleOf(error));
  } catch (const SnapshotRefused& refused) {
    return trouble(refused.message);
  } catch (const MapFileTrouble& bad) {
    return trouble(bad.message);
  }

  // The edits go to the model's own block, and so into what saveSnapshot writes further down.
  // Until then nothing on disk has changed.
  MapEdits edits(model->gameBlock);
  const ImportReport report = applyProposal(proposal, edits);
  for (const std::string& refusal : report.refusals) std::cout << refusal << '\n';
  // With 5 cells applied and 2 refused, the file is written only under --skip-refused; with 5
  // applied and none refused, it is written either way. With none applied there is nothing to
  // write, whatever the option says.
  const bool write = report.anyApplied() && (!report.anyRefused() || line.skipRefused);
  if (write) {
    try {
      model->saveSnapshot();
    } catch (const FileError& error) {
      // The summary is still printed when saving fails, but with no output name. It is flushed
      // first so that it comes before the message on the error stream.
      std::cout << summaryLine(report, "") << std::flush;
      return trouble(troubleOf(error));
    } catch (const SnapshotRefused& refused) {
      std::cout << summaryLine(report, "") << std::flush;
      return trouble(refused.message);
    }
  }
  std::cout << summaryLine(report, write ? output : "") << std::flush;
  // Refusals count only when nothing was written. So --skip-refused ends with 0 once some cell was
  // applied and saved, but with 1 if every change was refused; a map without differences ends with
  // 0.
  if (!write && report.anyRefused()) return RefusedExitCode;
  return WrittenExitCode;
}
