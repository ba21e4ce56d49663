// One libFuzzer program per format: LEANLINE_FUZZ_TARGET names the entry of
// FuzzTargets.cpp this program feeds.
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

#ifdef LEANLINE_FUZZ_COMPILE_STB_IMAGE
// The system's image decoder is a prebuilt library without coverage; compiled in
// here (the program's own definitions win over the library's) the fuzzer sees it.
// It copies zero bytes to a null buffer for an empty first data chunk (harmless,
// but a report of the non-null check); that one check is off for the decoder.
#define STB_IMAGE_IMPLEMENTATION
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#include <stb_image.h>
#pragma clang attribute pop
#endif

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
