#pragma once
// Whether an animator has finished playing.
#include "engine/animation/Animator.h"

class AnimatorExtension {
public:
    // True when the animator's object is not active in the hierarchy, or when what plays on the
    // layer (the controller's clip at that index) has reached its end: a normalised time of at
    // least 1. A looping clip wraps its time and so never ends; a layer with no clip has nothing
    // left to play and counts as ended.
    static bool IsEnd(const Engine::Animator& animator, int layerIndex);
};
