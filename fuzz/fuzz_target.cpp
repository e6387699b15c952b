// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: one run of the editor per input, with the fuzz test's checks.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const mapedit::fuzz::FuzzInput input = mapedit::fuzz::splitInput(data, size);
  mapedit::fuzz::Run run(input.snapshot, input.keys, input.name);
  const std::string failure = run.execute();
  if (!failure.empty()) {
    std::fprintf(stderr, "mapedit-fuzz: %s (%zu-byte %s, %zu keys)\n", failure.c_str(),
                 input.snapshot.size(), input.name.c_str(), input.keys.size());
    std::abort();
  }
  return 0;
}
