// SPDX-License-Identifier: GPL-3.0-or-later
// mapedit-fuzz-seeds FOLDER COUNT [FIRST_SEED]: writes COUNT cases of the fuzz test's
// generator, seeds FIRST_SEED on (default 1), as libFuzzer inputs. A seed that the fuzz test
// reports becomes a file that mapedit-fuzz can replay and minimise, and fuzz_seeds_test keeps
// replaying once it is in fuzz/seeds.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "fuzz/fuzz_input.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: mapedit-fuzz-seeds FOLDER COUNT [FIRST_SEED]\n";
    return 64;
  }
  const std::string folder = argv[1];
  const unsigned long long count = std::strtoull(argv[2], nullptr, 0);
  const unsigned long long first = argc == 4 ? std::strtoull(argv[3], nullptr, 0) : 1;
  for (unsigned long long n = 0; n < count; ++n) {
    mapedit::fuzz::Generator generate(first + n);
    const mapedit::fuzz::Bytes snapshot = generate.snapshot();
    const std::string name = generate.inputName();
    const mapedit::fuzz::Bytes bytes = mapedit::fuzz::joinInput(generate.keys(), snapshot, name);
    const std::string path = folder + "/seed-" + std::to_string(first + n);
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "mapedit-fuzz-seeds: cannot write " << path << ": "
                << std::strerror(errno != 0 ? errno : EIO) << "\n";
      return 1;
    }
  }
  return 0;
}
