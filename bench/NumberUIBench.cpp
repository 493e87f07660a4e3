// A number label set to a new value every time, with a format of its own ("{} pt") and without
// one: each SetValue formats and rebuilds the label's text.
#include "Libraries/UI/NumberUI.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

void BM_NumberUISetValue(benchmark::State& state) {
    using namespace Engine;
    Log::SetConsoleLevel(LogLevel::Warning);
    auto world = std::make_unique<World>();
    world->CreateScene("Bench");
    const std::string format = state.range(0) != 0 ? R"(, "m_Format": "{} pt")" : "";
    const std::string doc = R"({"name": "Bench", "objects": [{"name": "Score", "components": [
        {"type": "Text"}, {"type": "NumberUI", "m_Text": "Score")" +
                            format + "}]}]}";
    world->BeginActivationBatch();
    const bool loaded =
        SceneLoader::LoadSceneDocument(*world->ActiveScene(), Json::parse(doc), "number-ui-bench");
    world->EndActivationBatch();
    auto* number =
        loaded ? world->ActiveScene()->Find("Score")->GetComponent<Libraries::UI::NumberUI>() : nullptr;
    if (!number) {
        state.SkipWithError("the number label did not load");
        return;
    }
    number->Init(0);
    int value = 0;
    for (auto _ : state) {
        value = (value + 1) & 0xffff;
        number->SetValue(value);
    }
    benchmark::DoNotOptimize(number->DisplayValue());
}
BENCHMARK(BM_NumberUISetValue)->ArgName("format")->Arg(0)->Arg(1);

} // namespace
