#pragma once
// An object template (prefab): a JSON document describing one object tree. Instantiate builds a
// fresh tree from it; the clone's name gets "(Clone)".
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

class SceneObject;

class Template : public Object {
public:
    Template(std::string path, nlohmann::json document)
        : m_Path(std::move(path)), m_Document(std::move(document)) {}
    const std::string& Path() const { return m_Path; }
    const nlohmann::json& Document() const { return m_Document; }

    // Cached load by assets-relative path ("Templates/Block"); null with an error line on failure.
    static std::shared_ptr<Template> LoadAsset(const std::string& path);
    // Parses a template from text (resources, tests).
    static void ClearCache();
    static std::shared_ptr<Template> FromText(const std::string& path, const std::string& text);

private:
    std::string m_Path;
    nlohmann::json m_Document;
};

SceneObject* Instantiate(const Template& tmpl, Transform* parent = nullptr, bool keepWorld = false);
SceneObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

} // namespace Engine
