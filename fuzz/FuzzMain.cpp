// One libFuzzer program per format: LEANLINE_FUZZ_TARGET names the entry of
// FuzzTargets.cpp this program feeds.
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

namespace {
leanline::fuzz::Entry entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const leanline::fuzz::Target* target = leanline::fuzz::FindTarget(LEANLINE_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz target named %s\n", LEANLINE_FUZZ_TARGET);
        std::abort();
    }
    entry = target->run;
    leanline::fuzz::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return entry(data, size);
}
