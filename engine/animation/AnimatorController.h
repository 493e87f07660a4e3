#pragma once
// What an Animator plays: its float parameters with their starting values, and clips that all play
// at once, each at the speed and weight its parameters give. A tuning asset:
//
//   {"type": "AnimatorController",
//    "m_Parameters": [{"name": "Walk", "defaultValue": 0}],
//    "m_Clips": [ <clip, see AnimationClip.h>, ... ]}
#include "engine/animation/AnimationClip.h"
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <vector>

namespace Engine {

class AnimatorController : public Asset {
    ENGINE_ASSET(AnimatorController)
public:
    struct Parameter {
        std::string name;
        float defaultValue = 0.0f;
        static void RegisterFields(FieldList<Parameter>& fields);
    };

    const std::vector<Parameter>& Parameters() const { return m_Parameters; }
    const std::vector<AnimationClip>& Clips() const { return m_Clips; }
    void AddParameter(const std::string& name, float defaultValue = 0.0f) {
        m_Parameters.push_back({name, defaultValue});
    }
    void AddClip(AnimationClip clip) { m_Clips.push_back(std::move(clip)); }

private:
    std::vector<Parameter> m_Parameters;
    std::vector<AnimationClip> m_Clips;
};

} // namespace Engine
