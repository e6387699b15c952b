// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace mapedit {

// Ends the run with an exit code: thrown when the key input is gone (window closed, key file
// exhausted) and caught by the program's top level, so that every test can start afresh.
struct ProgramEnd {
  int exitCode = 0;
};

// A file error: the program ends with "Runtime error N at LOCATION." and exit code N.
struct FileError {
  int errorNumber = 0;
  std::string location;
  std::string report() const {
    return "Runtime error " + std::to_string(errorNumber) + " at " + location + ".";
  }
};

// Exit codes of our own. The system's error numbers end below 200, and so do the codes a
// shell gives a program killed by a signal.
enum ExitCode : int {
  UsageExitCode = 64,
  NotASnapshotExitCode = 200,
  DamagedSnapshotExitCode = 201,
  NoMapPageExitCode = 202,
  CannotWriteExitCode = 203,
};

// A file that is no snapshot the editor can use: the program ends with `message` (one line
// naming the file and the reason) and `exitCode`. Nothing is written.
struct SnapshotRefused {
  int exitCode = NotASnapshotExitCode;
  std::string message;
};

}  // namespace mapedit
