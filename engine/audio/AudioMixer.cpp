/*
 * Groups and parameters sit in two flat lists and refer to each other by name, so each use looks a
 * name up afresh and may find nothing. SetFloat goes from a parameter to its group's m_Volume, and
 * GroupGain reads that volume while climbing the parents. Voices already sounding are not told of
 * a change; AudioSource::RefreshVolume passes it on to them.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace Engine {

void AudioMixer::Group::RegisterFields(FieldList<Group>& fields) {
    fields.Add("m_Name", &Group::m_Name);
    fields.Add("m_Parent", &Group::m_Parent);
    fields.Add("m_Volume", &Group::m_Volume);
}

void AudioMixer::ExposedParameter::RegisterFields(FieldList<ExposedParameter>& fields) {
    fields.Add("m_Name", &ExposedParameter::m_Name);
    fields.Add("m_Group", &ExposedParameter::m_Group);
}

ENGINE_REGISTER_ASSET(AudioMixer) {
    fields.Add("m_Groups", &AudioMixer::m_Groups);
    fields.Add("m_ExposedParameters", &AudioMixer::m_ExposedParameters);
}

void AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
    for (Group& g : m_Groups)
        if (g.m_Name == name) {
            g.m_Parent = parent;
            return;
        }
    // The list may move in memory as it grows, so a pointer from FindGroup must not be kept across
    // this call.
    m_Groups.push_back({name, parent, 0.0f});
}

bool AudioMixer::ExposeParameter(const std::string& name, const std::string& group) {
    if (FindGroup(group) == nullptr)
        return false;
    for (ExposedParameter& p : m_ExposedParameters)
        if (p.m_Name == name) {
            p.m_Group = group;
            return true;
        }
    m_ExposedParameters.push_back({name, group});
    return true;
}

bool AudioMixer::HasParameter(const std::string& name) const {
    const ExposedParameter* p = FindParameter(name);
    // A loaded asset can name a group that does not exist, since only ExposeParameter checks it.
    return p != nullptr && FindGroup(p->m_Group) != nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    Group* group = GroupOf(name);
    if (group == nullptr)
        return false;
    group->m_Volume = decibels;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
    const ExposedParameter* p = FindParameter(name);
    const Group* group = p != nullptr ? FindGroup(p->m_Group) : nullptr;
    if (group == nullptr)
        return false;
    decibels = group->m_Volume;
    return true;
}

const AudioMixer::Group* AudioMixer::FindGroup(const std::string& name) const {
    for (const Group& g : m_Groups)
        if (g.m_Name == name)
            return &g;
    return nullptr;
}

float AudioMixer::GroupGain(const std::string& group) const {
    float gain = 1.0f;
    const Group* g = FindGroup(group);
    // The number of groups caps the climb, being the longest chain that repeats no group; a parent
    // loop therefore ends.
    for (size_t steps = 0; g != nullptr && steps < m_Groups.size(); ++steps) {
        // Decibels add up where gains multiply: -6 gives about 0.501, and a -6 group under a -6
        // parent gives about 0.251.
        gain *= std::pow(10.0f, g->m_Volume / 20.0f);
        g = g->m_Parent.empty() ? nullptr : FindGroup(g->m_Parent);
    }
    return gain;
}

AudioMixer::Group* AudioMixer::GroupOf(const std::string& parameter) {
    const ExposedParameter* p = FindParameter(parameter);
    if (p == nullptr)
        return nullptr;
    for (Group& g : m_Groups)
        if (g.m_Name == p->m_Group)
            return &g;
    return nullptr;
}

const AudioMixer::ExposedParameter* AudioMixer::FindParameter(const std::string& name) const {
    for (const ExposedParameter& p : m_ExposedParameters)
        if (p.m_Name == name)
            return &p;
    return nullptr;
}

} // namespace Engine
