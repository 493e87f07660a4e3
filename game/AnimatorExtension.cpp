/*
 * Tests the object's active state first, then the layer's clip, whose length turns the clip time
 * into a fraction.
 */
#include "AnimatorExtension.h"

#include "engine/core/SceneObject.h"

bool AnimatorExtension::IsEnd(const Engine::Animator& animator, int layerIndex) {
    if (!animator.GetSceneObject()->ActiveInHierarchy())
        return true;
    const auto& controller = animator.Controller();
    if (controller == nullptr || layerIndex < 0 || layerIndex >= static_cast<int>(controller->Clips().size()))
        return true;
    const float length = controller->Clips()[static_cast<size_t>(layerIndex)].length;
    // The length test comes first to avoid dividing by zero. For a 2 s clip, 1.5 s gives 0.75,
    // still playing.
    return length <= 0.0f || animator.ClipTime(layerIndex) / length >= 1.0f;
}
