/*
 * Maps the named nodes of a scene document to their JSON paths, so a fault line can point at the
 * place to edit. Load fills the map by walking the node tree, and Where looks a live object up by
 * its path of names. The two meet only while Walk and NamePath build the same key.
 */
#include "Tools/SceneIndex.h"

#include "engine/core/Transform.h"
#include "engine/scene/AssetPaths.h"

namespace Tools {

void SceneIndex::Load(const std::string& scenePath) {
    // Cleared before anything can fail, so a broken file leaves no pointers from an earlier scene;
    // Where then falls back to the object's names.
    m_Pointers.clear();
    std::filesystem::path file;
    std::string text;
    m_File = scenePath + ".json";
    if (!Engine::AssetPaths::Resolve(scenePath, file) || !Engine::AssetPaths::ReadText(file, text))
        return;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object() && doc.contains("objects"))
        Walk(doc["objects"], "", "/objects");
}

void SceneIndex::Walk(const nlohmann::json& nodes, const std::string& namePrefix,
                      const std::string& pointer) {
    if (!nodes.is_array())
        return;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const nlohmann::json& node = nodes[i];
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string())
            continue;
        const std::string name = namePrefix + node["name"].get<std::string>();
        const std::string here = pointer + "/" + std::to_string(i);
        // emplace keeps the first of two siblings with the same name, so a fault on the second
        // points at the first.
        m_Pointers.emplace(name, here);
        if (node.contains("children"))
            Walk(node["children"], name + "/", here + "/children");
    }
}

std::string SceneIndex::NamePath(const Engine::SceneObject& object) {
    std::string path = object.Name();
    for (Engine::Transform* t = object.GetTransform()->Parent(); t; t = t->Parent())
        path = t->GetSceneObject()->Name() + "/" + path;
    return path;
}

std::string SceneIndex::Where(const Engine::SceneObject& object) const {
    const std::string full = NamePath(object);
    // Example: Stage/Bakery/Sign is not in the map but Stage/Bakery is, so the line gives the
    // bakery's pointer followed by (Sign inside its template).
    std::string path = full;
    while (!path.empty()) {
        if (auto it = m_Pointers.find(path); it != m_Pointers.end()) {
            if (path == full)
                return m_File + ": " + it->second;
            return m_File + ": " + it->second + " (" + full.substr(path.size() + 1) + " inside its template)";
        }
        const size_t slash = path.rfind('/');
        path = slash == std::string::npos ? "" : path.substr(0, slash);
    }
    return m_File + ": (object '" + full + "')";
}

} // namespace Tools
