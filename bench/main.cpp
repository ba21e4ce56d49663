/*
 * Registers the platform components before the chosen benchmarks run; an unrecognised argument
 * ends the program with 1.
 */
#include <benchmark/benchmark.h>

#include "platform/PlatformComponents.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::RegisterPlatformComponents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
