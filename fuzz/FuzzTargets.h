#pragma once

// The entry points of the fuzz targets: one per file format the game reads. Each
// takes the bytes of one file, hands them to the game's own loader the way the
// game would meet them, and returns 0. The libFuzzer programs (fuzz/FuzzMain.cpp,
// built by scripts/fuzz) and the corpus replay test (tests/fuzz) call the same
// functions, so every corpus file and every past crash input stays a regression
// test of the normal test command.

#include <cstddef>
#include <cstdint>
#include <span>

namespace leanline::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;  // fuzz/corpus/<name>, fuzz/crashes/<name>
    Entry run;
};

// Every target, in one table. A new format joins it here with an entry function
// in FuzzTargets.cpp, a seed corpus in fuzz/corpus/<name> and its name in
// LEANLINE_FUZZ_TARGETS (CMakeLists.txt).
std::span<const Target> Targets();
const Target* FindTarget(const char* name);

// Once per process before the first input: components registered, the log kept
// off stderr, a scratch folder set up as the assets and data folders (linking the
// real assets, so scenes can place the game's templates).
void SetUp();
// Removes the scratch folder and the engine made by SetUp.
void TearDown();

}
