// One headless frame of the shipped stage while the bot plays it: mean and 99th percentile.
#include "Bots/AutoPlayRun.h"
#include "Games/Apps/GameWiring.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

void BM_AutoplayFrame(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    std::filesystem::path data = std::filesystem::temp_directory_path() / "blocktown-bench-autoplay";
    std::filesystem::remove_all(data);
    Engine::ApplicationOptions options;
    options.headless = true;
    options.dataDir = data.string();
    Engine::Application app(options);
    Games::Apps::GameWiring::Install(app);
    Bots::AutoPlayRun::Options run;
    run.autoplay = true;
    Bots::AutoPlayRun bot(run);
    app.Boot();
    std::vector<double> frames;
    frames.reserve(20000);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        app.RunFrame(1.0f / 60.0f);
        bot.OnFrame();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames)
        sum += f;
    state.counters["mean_us"] = frames.empty() ? 0 : sum / static_cast<double>(frames.size());
    state.counters["p99_us"] =
        frames.empty() ? 0 : frames[static_cast<size_t>(0.99 * static_cast<double>(frames.size() - 1))];
    std::filesystem::remove_all(data);
}
// About four and a half minutes of play: the whole stage from the start to the clear.
BENCHMARK(BM_AutoplayFrame)->Iterations(16000)->Unit(benchmark::kMicrosecond);

} // namespace
