// One headless frame of the shipped stage while the bot plays it, from the start to the clear:
// the distribution of the frame times (mean, p50, p90, p99, max and the frame of the longest), with
// the save folder on the disk (save_on_tmpfs:0) or in memory (1, where /dev/shm exists).
#include "Bots/AutoPlayRun.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Scenes/RunReport.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Measure(benchmark::State& state, const std::filesystem::path& data, bool tmpfs);

void BM_AutoplayFrame(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    const bool tmpfs = state.range(0) == 1 && std::filesystem::is_directory("/dev/shm");
    std::filesystem::path data =
        (tmpfs ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
        ("blocktown-bench-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Measure(state, data, tmpfs);
    // The application is gone, and its save writer with it: nothing writes into the folder now.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

void Measure(benchmark::State& state, const std::filesystem::path& data, bool tmpfs) {
    // Each case starts the program afresh.
    Games::Apps::AppInitializer::ResetInstance();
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
    if (frames.empty())
        return;
    const auto longest = std::max_element(frames.begin(), frames.end());
    state.counters["max_frame"] = static_cast<double>(longest - frames.begin());
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames)
        sum += f;
    auto percentile = [&](double p) {
        return frames[static_cast<size_t>(p * static_cast<double>(frames.size() - 1))];
    };
    state.counters["mean_us"] = sum / static_cast<double>(frames.size());
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p90_us"] = percentile(0.90);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = frames.back();
    state.counters["over_4ms"] =
        static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), 4000.0));
    state.counters["over_1ms"] =
        static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), 1000.0));
    state.counters["tmpfs"] = tmpfs ? 1 : 0;
    state.counters["cleared"] = Games::Scenes::RunReport::FirstClearSeconds() ? 1 : 0;
}
// The frames of a --until-clear run: the whole stage from the start to the clear and its result.
BENCHMARK(BM_AutoplayFrame)
    ->ArgName("save_on_tmpfs")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(16553)
    ->Unit(benchmark::kMicrosecond);

} // namespace
