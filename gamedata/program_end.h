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

}  // namespace mapedit
