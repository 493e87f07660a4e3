// The frame step's settings reader ("Settings/FrameStep.json"): whatever the text, every value it
// keeps is finite and inside its range.
#include "FuzzSupport.h"
#include "engine/framestep/FrameStepTuning.h"
#include "engine/scene/JsonFile.h"

#include <cmath>
#include <cstdlib>

namespace {

// Both ends count as inside: 0.1 passes for a range of 0.1 to 1000, while NaN and the infinities
// fail.
bool Within(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Json doc;
    // Text that does not parse is an ordinary outcome, so the input ends here without a failure.
    if (!Engine::ParseJson(Fuzz::Text(data, size), "Settings/FrameStep.json", doc))
        return 0;
    const Engine::FrameStepTuning t = Engine::FrameStepTuning::FromJson(doc, "Settings/FrameStep.json");
    const Engine::Color& c = t.worldTextOutlineColor;
    // The shadow radius alone has a lower bound above zero, so a kept radius of 0 aborts while a
    // focus distance of 0 passes. The abort is what makes the fuzzer report the input.
    if (!Within(t.shadowFocusDistance, 0.0f, 1000.0f) || !Within(t.shadowRadius, 0.1f, 1000.0f) ||
        !Within(t.worldTextOutlineWidth, 0.0f, 1.0f) || !Within(c.r, 0.0f, 1.0f) ||
        !Within(c.g, 0.0f, 1.0f) || !Within(c.b, 0.0f, 1.0f) || !Within(c.a, 0.0f, 1.0f))
        std::abort();
    return 0;
}
