#pragma once
// Plays an AnimatorController on its object: float parameters set by hashed name drive the speed
// and weight of keyed clips that move child pieces away from their rest pose (a walk cycle that
// swings legs and arms by local rotation, faster as "Walk" grows). The rest pose is taken when
// the controller is bound (at creation or SetController).
#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

class Animator : public Behaviour {
    ENGINE_COMPONENT(Animator)
public:
    // A stable id for a parameter name, computed once and kept (FNV-1a).
    static int StringToHash(std::string_view name);

    // Setting a parameter the controller does not declare does nothing (one warning per name).
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    // 0 for a parameter the controller does not declare.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    bool HasParameter(int id) const { return FindParameter(id) >= 0; }

    // Playback rate of every clip, on top of their own speeds.
    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    const std::shared_ptr<AnimatorController>& Controller() const { return m_Controller; }
    // Puts the current pieces back to rest and binds the new controller.
    void SetController(std::shared_ptr<AnimatorController> controller);
    // Seconds into the clip at this index of the controller.
    float ClipTime(int clip) const;

    void OnValidate() override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Parameter {
        int id = 0;
        float value = 0.0f;
    };
    // A transform that tracks move, with its rest pose and this frame's offsets.
    struct Target {
        Ref<Transform> transform;
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 restScale{1.0f};
        Vector3 offsets[3]{Vector3(0.0f), Vector3(0.0f), Vector3(0.0f)}; // by channel
        Vector3 applied[3]{Vector3(0.0f), Vector3(0.0f), Vector3(0.0f)};
        bool written = false;
    };
    struct BoundTrack {
        int target = 0;
        int channel = 0;
        int axis = 0;
        const AnimationCurve* curve = nullptr;
    };
    struct BoundClip {
        const AnimationClip* clip = nullptr;
        int speedParameter = -1; // index into m_Parameters, -1 for none
        int weightParameter = -1;
        float time = 0.0f;
        std::vector<BoundTrack> tracks;
    };

    int FindParameter(int id) const;
    std::string ControllerName() const;
    void Bind();
    void Unbind();
    int TargetFor(Transform* transform);
    void Advance(float deltaTime);

    std::shared_ptr<AnimatorController> m_Controller;
    float m_Speed = 1.0f;

    std::vector<Parameter> m_Parameters;
    std::vector<BoundClip> m_Clips;
    std::vector<Target> m_Targets;
    std::vector<int> m_WarnedIds;
    bool m_Bound = false;
    const AnimatorController* m_BoundController = nullptr;
};

} // namespace Engine
