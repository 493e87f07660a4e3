#pragma once
// Builds scene objects from JSON documents.
//
// Scene document:  {"name": "MainGame", "objects": [ <object>, ... ]}
// Object:          {"name": "Player", "active": true, "layer": "Player" | 3, "tag": "",
//                   "position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [x,y,z],
//                   "transform": {"type": "RectTransform", <fields>},   (optional subclass)
//                   "components": [{"type": "BoxCollider", "enabled": true, <fields>}, ...],
//                   "children": [ <object>, ... ]}
// Template use:    {"template": "Templates/House", "name": "House1", "position": [...],
//                   "set": {"StageObject": {<fields>}},            (fields of the root's components)
//                   "overrides": {"Model/Roof": {"active": false, "position": [...],
//                                                "set": {"MeshRenderer": {<fields>}}}},
//                   "components": [...], "children": [...]}          (added to the instance)
#include "engine/core/World.h"
#include "engine/scene/LoadContext.h"

#include <functional>
#include <string>

namespace Engine {

class SceneLoader {
public:
    // What the loader's caller reads from a document beside its objects (e.g. which physics layers
    // meet): called with the document and the load's context once the document is known to be an
    // object, before any of its objects is built. Its errors count as the load's.
    using DocumentHook = std::function<void(const Json& doc, LoadContext& ctx)>;

    // Fills a scene from the document at an assets-relative path ("Scenes/MainGame").
    static bool LoadScene(Scene& scene, const std::string& path, const DocumentHook& hook = {});
    // Fills a scene from a parsed document; `file` names it in error lines.
    static bool LoadSceneDocument(Scene& scene, const Json& doc, const std::string& file,
                                  const DocumentHook& hook = {});
    // Builds one object tree (inside the caller's activation batch), under parent or at the root of
    // the active scene. Null when the node is not an object.
    static SceneObject* BuildObject(const Json& node, Transform* parent, LoadContext& ctx);
    // Builds a template's tree with its own reference context and applies a node's overrides.
    static SceneObject* BuildTemplate(const Json& templateDoc, const std::string& templatePath,
                                      Transform* parent, LoadContext& outer);
    // Applies placement, flags and "set" component fields of a node to an existing object.
    static void ApplyNode(SceneObject& obj, const Json& node, LoadContext& ctx, bool isTemplateInstance);
};

} // namespace Engine
