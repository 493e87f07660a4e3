/*
 * Keeps the place in a document for messages, finds objects by path, and runs the work that
 * readers have put off.
 */
#include "engine/scene/LoadContext.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

std::string LoadContext::JsonPath() const {
    if (m_Path.empty())
        return "/";
    std::string out;
    for (const std::string& p : m_Path)
        out += "/" + p;
    return out;
}

void LoadContext::Error(const std::string& message) const {
    // Only errors are counted; warnings are not.
    ++m_Errors;
    Log::Error("{}: {}: {}", m_File, JsonPath(), message);
}

void LoadContext::Warning(const std::string& message) const {
    Log::Warning("{}: {}: {}", m_File, JsonPath(), message);
}

SceneObject* LoadContext::ResolvePath(const std::string& path) const {
    if (path.empty())
        return nullptr;
    if (path == ".")
        return m_Root;
    // The nearest match wins: the tree under m_Root, then m_Scene, then the loaded scenes in
    // order.
    if (m_Root) {
        if (Transform* t = m_Root->GetTransform()->Find(path))
            return t->GetSceneObject();
    }
    if (m_Scene)
        if (SceneObject* o = m_Scene->Find(path))
            return o;
    if (World::HasCurrent())
        for (Scene* s : World::Current().LoadedScenes())
            if (SceneObject* o = s->Find(path))
                return o;
    return nullptr;
}

void LoadContext::RunDeferred() {
    // Deferred work may defer more (nested templates).
    for (size_t i = 0; i < m_Deferred.size(); ++i) {
        // Moved out first: fn may add to m_Deferred, which can move the vector's storage under a
        // running function. The index, and the size read again each round, take in the additions.
        auto fn = std::move(m_Deferred[i]);
        fn();
    }
    m_Deferred.clear();
}

} // namespace Engine
