/*
 * Describes how animation clips are read from JSON: the field lists tie JSON keys to members of a
 * clip and its tracks, and the property parser turns text such as "rotation.x" into a channel and
 * an axis number.
 */
#include "engine/animation/AnimationClip.h"

#include <fmt/format.h>

namespace Engine {

bool AnimationClip::Property::FromJson(const Json& json, Property& property, std::string& error) {
    if (!json.is_string()) {
        error = "expected a property name such as \"rotation.x\"";
        return false;
    }
    const std::string text = json.get<std::string>();
    const size_t dot = text.find('.');
    // Without a dot, find gives npos and substr takes the whole text, so a bare "rotation" passes
    // the channel test and is refused for its missing axis. "position.y" splits into "position"
    // and "y"; "position.y.z" leaves "y.z", which matches no axis.
    const std::string channel = text.substr(0, dot);
    const std::string axis = dot == std::string::npos ? "" : text.substr(dot + 1);
    Property p;
    if (channel == "rotation")
        p.channel = Channel::Rotation;
    else if (channel == "position")
        p.channel = Channel::Position;
    else if (channel == "scale")
        p.channel = Channel::Scale;
    else {
        error = fmt::format("unknown property '{}' (rotation, position or scale, then .x, .y or .z)", text);
        return false;
    }
    if (axis == "x")
        p.axis = 0;
    else if (axis == "y")
        p.axis = 1;
    else if (axis == "z")
        p.axis = 2;
    else {
        error = fmt::format("property '{}' needs an axis: .x, .y or .z", text);
        return false;
    }
    // Assigned after both parts are accepted, so a failed read leaves the caller's property
    // unchanged.
    property = p;
    return true;
}

void AnimationClip::Track::RegisterFields(FieldList<Track>& fields) {
    fields.Add("path", &Track::path);
    fields.Add("property", &Track::property);
    fields.Add("curve", &Track::curve);
}

void AnimationClip::RegisterFields(FieldList<AnimationClip>& fields) {
    fields.Add("name", &AnimationClip::name);
    fields.Add("length", &AnimationClip::length);
    fields.Add("loop", &AnimationClip::loop);
    fields.Add("speedParameter", &AnimationClip::speedParameter);
    fields.Add("speedScale", &AnimationClip::speedScale);
    fields.Add("weightParameter", &AnimationClip::weightParameter);
    fields.Add("weightScale", &AnimationClip::weightScale);
    fields.Add("tracks", &AnimationClip::tracks);
}

} // namespace Engine
