/*
 * Looks up objects at or below a starting object, both searches running over the depth-first list
 * from SceneObjectExtension::SelfAndDescendants. FindDeep treats the name as a path and stops at
 * the first full match, while FindDeepList compares the whole name, slashes included, and gathers
 * each match in list order.
 */
#include "SceneObjectExtensions.h"

#include "SceneObjectExtension.h"

using Engine::SceneObject;

SceneObject* SceneObjectExtensions::FindDeep(const SceneObject& self, const std::string& name,
                                             bool includeInactive) {
    std::vector<std::string> segments;
    for (size_t start = 0;;) {
        const size_t slash = name.find('/', start);
        // At least one segment is pushed even for an empty name, so front() below is valid. "A/B"
        // gives "A" and "B"; a trailing slash adds an empty last segment.
        segments.push_back(
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    for (SceneObject* candidate : SceneObjectExtension::SelfAndDescendants(self, includeInactive)) {
        if (candidate->Name() != segments.front())
            continue;
        Engine::Transform* at = candidate->GetTransform();
        // With a single segment the loop does not run and the candidate itself is the result.
        for (size_t i = 1; i < segments.size() && at != nullptr; ++i)
            at = at->Find(segments[i]);
        if (at != nullptr)
            return at->GetSceneObject();
    }
    return nullptr;
}

std::vector<SceneObject*> SceneObjectExtensions::FindDeepList(const SceneObject& self,
                                                              const std::string& name, bool includeInactive) {
    std::vector<SceneObject*> found;
    for (SceneObject* object : SceneObjectExtension::SelfAndDescendants(self, includeInactive))
        if (object->Name() == name)
            found.push_back(object);
    return found;
}

void SceneObjectExtensions::SetActiveIfNot(SceneObject& self, bool flag) {
    if (self.ActiveSelf() != flag)
        self.SetActive(flag);
}
