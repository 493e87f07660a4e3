#pragma once
// Where a scene object came from in its scene file: the JSON path of the node that made it
// ("/objects/5/children/2"), for fault lines designers can follow.
#include "engine/core/SceneObject.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace Tools {

class SceneIndex {
public:
    // Reads the scene document at an assets-relative path ("Scenes/MainGame"); empty when broken.
    void Load(const std::string& scenePath);
    const std::string& File() const { return m_File; }
    // "<file>: <json path>" of the object's node, or of the nearest node above it with the rest
    // of the way in words (objects made inside a template).
    std::string Where(const Engine::SceneObject& object) const;
    // The object's path of names from its root ("Stage/Objects/Bakery").
    static std::string NamePath(const Engine::SceneObject& object);

private:
    void Walk(const nlohmann::json& nodes, const std::string& namePrefix, const std::string& pointer);

    std::string m_File;
    std::map<std::string, std::string> m_Pointers; // name path -> JSON path
};

} // namespace Tools
