#pragma once
// A keyed clip for the Animator: tracks that push a transform's local rotation (Euler degrees),
// position or scale away from its rest pose, each along a curve over the clip's seconds. Its
// playback speed and its weight (0 = the rest pose) may each follow a float parameter.
//
//   {"name": "Walk", "length": 1, "loop": true,
//    "speedParameter": "Walk", "speedScale": 1, "weightParameter": "Walk", "weightScale": 2,
//    "tracks": [{"path": "Body/LegL", "property": "rotation.x",
//                "curve": [[0, 0], [0.25, 30], [0.75, -30], [1, 0]]}]}
#include "engine/animation/AnimationCurve.h"
#include "engine/scene/FieldReader.h"

#include <string>
#include <vector>

namespace Engine {

class AnimationClip {
public:
    // What a track moves: "rotation.x", "position.y", "scale.z", ...
    struct Property {
        enum class Channel : int { Rotation = 0, Position = 1, Scale = 2 };
        Channel channel = Channel::Rotation;
        int axis = 0; // 0 x, 1 y, 2 z
        static bool FromJson(const Json& json, Property& property, std::string& error);
    };
    struct Track {
        std::string path; // below the animator's object; "" or "." is the object itself
        Property property;
        AnimationCurve curve; // offset from the rest pose over clip time
        static void RegisterFields(FieldList<Track>& fields);
    };

    std::string name;
    float length = 1.0f; // seconds
    bool loop = true;
    std::string speedParameter; // empty: speed 1
    float speedScale = 1.0f;
    std::string weightParameter; // empty: weight 1
    float weightScale = 1.0f;
    std::vector<Track> tracks;

    static void RegisterFields(FieldList<AnimationClip>& fields);
};

} // namespace Engine
