// SPDX-License-Identifier: GPL-3.0-or-later
// Random snapshots and key streams through the whole program for about 20 seconds.
//   MAPEDIT_FUZZ_SEED=N     runs only the case of seed N, and keeps its d1.sna and keys
//   MAPEDIT_FUZZ_SECONDS=S  changes the time bound
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include "fuzz/fuzz_drive.h"
#include "tests/support/test_editor.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#define MAPEDIT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define MAPEDIT_SANITIZED 1
#endif
#endif
#ifdef MAPEDIT_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace mapedit {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double DefaultSeconds = 20;
// Whatever the time, this many cases run.
constexpr int MinimumCases = 10;

// The case running now, for a crash to name: a crash leaves no test output behind.
char runningCase[96] = "";

void tellRunningCase() {
  if (runningCase[0] == '\0') return;
  const ssize_t ignored = write(2, runningCase, std::strlen(runningCase));
  (void)ignored;
  runningCase[0] = '\0';  // once, when a sanitizer's report then aborts
}

extern "C" void onCrash(int signal) {
  tellRunningCase();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void nameCrashes() {
#ifdef MAPEDIT_SANITIZED
  // The sanitizers report the fault themselves and then call this before they end the run;
  // a failed library assertion aborts past them.
  __sanitizer_set_death_callback(tellRunningCase);
  std::signal(SIGABRT, onCrash);
#else
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, onCrash);
#endif
}

std::uint64_t envNumber(const char* name, bool& given) {
  const char* text = std::getenv(name);
  given = text && *text;
  return given ? std::strtoull(text, nullptr, 0) : 0;
}

double budgetSeconds() {
  const char* text = std::getenv("MAPEDIT_FUZZ_SECONDS");
  return text && *text ? std::atof(text) : DefaultSeconds;
}

struct CaseResult {
  std::string failure;
  std::size_t snapshotBytes = 0;
  int keys = 0;
  int saves = 0;
  bool library = false;
  bool refused = false;
};

CaseResult runCase(std::uint64_t seed, bool keepInputs) {
  std::snprintf(runningCase, sizeof runningCase,
                "\nfuzz: crashed in the case of seed %llu (replay: MAPEDIT_FUZZ_SEED=%llu)\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
  fuzz::Generator generate(seed);
  const fuzz::Bytes snapshot = generate.snapshot();
  const std::string name = generate.inputName();
  const fuzz::Bytes keys = generate.keys();
  if (keepInputs) {
    const std::string folder = testing::makeTempFolder();
    testing::writeFile(folder + "/" + name, snapshot);
    testing::writeFile(folder + "/keys", fuzz::finishKeys(keys));
    std::cout << "fuzz: the case's " << name << " and keys are in " << folder
              << (name == fuzz::InputName ? ""
                                          : " (mapedit-headless --keys keys " + name + " " +
                                                fuzz::outputNameFor(name) + ")")
              << "\n";
  }
  fuzz::Run run(snapshot, keys, name);
  CaseResult result;
  result.failure = run.execute();
  result.library = name != fuzz::InputName;
  result.refused = run.refusedAt();
  result.snapshotBytes = snapshot.size();
  result.keys = run.keyCount();
  result.saves = run.saves();
  runningCase[0] = '\0';
  return result;
}

TEST(Fuzz, HostileSnapshotsAndKeysBreakNothing) {
  nameCrashes();
  bool replay = false;
  const std::uint64_t replaySeed = envNumber("MAPEDIT_FUZZ_SEED", replay);
  if (replay) {
    const CaseResult result = runCase(replaySeed, true);
    std::cout << "fuzz: seed " << replaySeed << ": " << result.snapshotBytes << "-byte snapshot, "
              << result.keys << " keys, " << result.saves << " saves\n";
    EXPECT_EQ(result.failure, "") << "seed " << replaySeed;
    return;
  }

  const std::uint64_t master = std::random_device{}() * 0x100000000ull + std::random_device{}();
  std::cout << "fuzz: case seeds " << master << " + n (replay one: MAPEDIT_FUZZ_SEED=<seed>)\n";
  const double budget = budgetSeconds();
  const auto start = Clock::now();
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  double slowest = 0;
  int cases = 0, saves = 0, longInputs = 0, library = 0, refused = 0;
  long keys = 0;
  // Stops while the slowest case so far would still fit, so a slower (sanitized) build runs
  // fewer cases rather than longer.
  while (cases < MinimumCases || seconds(Clock::now() - start) + slowest < budget) {
    const std::uint64_t seed = master + static_cast<std::uint64_t>(cases);
    const auto caseStart = Clock::now();
    const CaseResult result = runCase(seed, false);
    slowest = std::max(slowest, seconds(Clock::now() - caseStart));
    ++cases;
    saves += result.saves;
    keys += result.keys;
    longInputs += !result.library && result.snapshotBytes >= fuzz::SnapshotSize;
    library += result.library;
    refused += result.refused;
    if (!result.failure.empty()) {
      ADD_FAILURE() << "seed " << seed << " (" << result.snapshotBytes << "-byte snapshot, "
                    << result.keys << " keys): " << result.failure
                    << "\nreplay: MAPEDIT_FUZZ_SEED=" << seed;
      break;
    }
  }
  std::cout << "fuzz: " << cases << " cases (" << longInputs << " full SNA snapshots, " << library
            << " for libspectrum of which " << refused << " refused, " << keys << " keys, " << saves
            << " saves checked) in " << seconds(Clock::now() - start) << " s; slowest case "
            << slowest * 1000 << " ms\n";
}

}  // namespace
}  // namespace mapedit
