// The state machine's Update runs every frame in every phased component: it must not allocate.
#include "Libraries/States/StateManager.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StateManagerUpdate(benchmark::State& state) {
    using Libraries::States::StateManager;
    int counter = 0;
    // Each handler returns the next state. The shared counter makes every eighth call switch:
    // calls 1 to 7 stay in state 1, call 8 goes to 2, call 16 comes back.
    StateManager<int> sm(StateManager<int>::StateMap{
        {1, [&counter] { return ++counter % 8 == 0 ? 2 : 1; }},
        {2, [&counter] { return ++counter % 8 == 0 ? 1 : 2; }},
    });
    sm.SetImmediateExecution(true);
    sm.TransState(1);
    sm.Update();
    // Started after the first Update, so building the map and entering the first state are not
    // counted.
    BenchSupport::AllocationCounter allocations;
    for (auto _ : state) {
        sm.Update();
        benchmark::DoNotOptimize(counter);
    }
    state.counters["allocs_per_update"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                             static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StateManagerUpdate);

} // namespace
