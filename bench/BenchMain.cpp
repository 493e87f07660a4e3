/*
 * Runs the registered benchmarks after pointing asset lookup at the source and generated folders;
 * unrecognized arguments end it with 1.
 */
#include "engine/scene/AssetPaths.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    Engine::AssetPaths::SetRoots({BLOCKTOWN_SOURCE_ASSETS, BLOCKTOWN_GENERATED_ASSETS});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
