#pragma once
// Searches below a scene object by name and path, and activation without needless switching.
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

class SceneObjectExtensions {
public:
    // Splits the name at "/". Every object among the object itself and its descendants whose name
    // is the first segment (depth first, inactive ones only with includeInactive) is tried in turn:
    // the rest of the path is followed from it one child level per segment with the engine's
    // child search (which also finds inactive children). The first candidate that leads to the
    // whole path gives the result; a candidate whose path breaks off is passed over. None when no
    // candidate leads to the whole path.
    static Engine::SceneObject* FindDeep(const Engine::SceneObject& self, const std::string& name,
                                         bool includeInactive);
    // Every one of the object itself and its descendants whose name is `name`.
    static std::vector<Engine::SceneObject*> FindDeepList(const Engine::SceneObject& self,
                                                          const std::string& name, bool includeInactive);
    // Sets the object's own active flag only when it is not already `flag`, so no activation
    // callback runs for nothing.
    static void SetActiveIfNot(Engine::SceneObject& self, bool flag);
};
