#pragma once
// A tree of mixer groups, each with a volume in decibels, and parameters exposed by name that
// drive those volumes. A sound routed to a group is heard at the product of the linear gains from
// that group up to the root. A tuning asset:
//
//   {"type": "AudioMixer",
//    "m_Groups": [{"m_Name": "Master"}, {"m_Name": "BGM", "m_Parent": "Master", "m_Volume": -6}],
//    "m_ExposedParameters": [{"m_Name": "BGMVolume", "m_Group": "BGM"}]}
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <vector>

namespace Engine {

class AudioMixer : public Asset {
    ENGINE_ASSET(AudioMixer)
public:
    struct Group {
        std::string m_Name;
        std::string m_Parent;  // empty: a root group
        float m_Volume = 0.0f; // decibels
        static void RegisterFields(FieldList<Group>& fields);
    };
    struct ExposedParameter {
        std::string m_Name;
        std::string m_Group; // the group whose volume it sets
        static void RegisterFields(FieldList<ExposedParameter>& fields);
    };

    // Adds a group (or changes the parent of the one with that name).
    void AddGroup(const std::string& name, const std::string& parent = "");
    // Exposes the volume of an existing group under a parameter name; false for an unknown group.
    bool ExposeParameter(const std::string& name, const std::string& group);
    bool HasParameter(const std::string& name) const;

    // Decibels of an exposed parameter. False, changing nothing, when no parameter has this name
    // or its group is missing.
    bool SetFloat(const std::string& name, float decibels);
    bool GetFloat(const std::string& name, float& decibels) const;

    const Group* FindGroup(const std::string& name) const;
    // The linear gain of a group through its parents; 1 for an unknown group. A parent loop is cut
    // where it closes.
    float GroupGain(const std::string& group) const;

    const std::vector<Group>& Groups() const { return m_Groups; }

private:
    Group* GroupOf(const std::string& parameter);
    const ExposedParameter* FindParameter(const std::string& name) const;

    std::vector<Group> m_Groups;
    std::vector<ExposedParameter> m_ExposedParameters;
};

} // namespace Engine
