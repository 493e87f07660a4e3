/*
 * Builds trees of scene objects from JSON. A scene file is resolved, read and parsed, then each
 * entry of "objects" goes through BuildObject, which creates the object, lets ApplyNode set its
 * own values, and adds components and then children, recursing depth first. A node that uses a
 * template goes through BuildTemplate, which runs the same BuildObject with a separate LoadContext
 * and then has the node applied on top. Most mistakes are counted in the context while building
 * goes on, and deferred work such as reference resolution waits until the tree is complete.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace Engine {
namespace {

// Templates inside templates: deeper than this is taken for a mistake (and would exhaust the stack).
constexpr size_t MAX_TEMPLATE_NESTING = 16;

// ApplyNode reports a key outside this list, and that error makes the load fail, so a key newly
// read by BuildObject or ApplyNode must be added here too. "comment" is accepted without being
// applied to the object.
const std::vector<std::string> NODE_KEYS = {"name",     "active", "layer",     "tag",        "position",
                                            "rotation", "scale",  "transform", "components", "children",
                                            "template", "set",    "overrides", "comment"};

// The object keeps its present layer unless the value is valid: -1 and Layers::COUNT are both
// refused. A number written as 3.0 is parsed as a float, not an integer, and ends in the last
// branch.
void ReadLayer(SceneObject& obj, const Json& v, LoadContext& ctx) {
    LoadScope scope(ctx, "layer");
    if (v.is_number_integer()) {
        int layer = -1;
        std::string error;
        if (!JsonToInteger(v, layer, error) || layer < 0 || layer >= Layers::COUNT) {
            ctx.Error("layer out of range");
            return;
        }
        obj.SetLayer(layer);
    } else if (v.is_string()) {
        int layer = Layers::NameToLayer(v.get<std::string>());
        if (layer < 0) {
            ctx.Error("unknown layer name '" + v.get<std::string>() + "'");
            return;
        }
        obj.SetLayer(layer);
    } else {
        ctx.Error("expected a layer name or number");
    }
}

// A bad entry is reported under its index and skipped, so the entries after it are still added.
void AddComponents(SceneObject& obj, const Json& list, LoadContext& ctx) {
    LoadScope scope(ctx, "components");
    if (!list.is_array()) {
        ctx.Error("expected an array of components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        LoadScope item(ctx, i);
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Error("a component needs a \"type\" name");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(type);
        // Asset types share the registry but have no createComponent. Transform types are refused
        // because an object gets its transform when it is created, from the "transform" key.
        if (!info || !info->createComponent || info->isTransform) {
            ctx.Error("unknown component type '" + type + "'");
            continue;
        }
        Component* comp = obj.AddComponent(info->createComponent());
        if (!comp)
            continue;
        // "type" and "enabled" are handled here and are not registered fields; unless skipped they
        // would be reported as unknown.
        TypeRegistry::ReadComponentFields(*comp, c, ctx, {"type", "enabled"});
        if (auto it = c.find("enabled"); it != c.end()) {
            if (it->is_boolean())
                comp->SetEnabled(it->get<bool>());
            else {
                LoadScope e(ctx, "enabled");
                ctx.Error("expected true or false");
            }
        }
        // Runs after the fields and the enabled flag are set, so the component validates the
        // values it ends up with from this entry.
        comp->OnValidate();
    }
}

// BuildObject's result is not needed: an entry that gives null has already been counted as an
// error in ctx.
void AddChildren(SceneObject& obj, const Json& list, LoadContext& ctx) {
    LoadScope scope(ctx, "children");
    if (!list.is_array()) {
        ctx.Error("expected an array of objects");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        LoadScope item(ctx, i);
        SceneLoader::BuildObject(list[i], obj.GetTransform(), ctx);
    }
}

} // namespace

// Each key is optional, and a missing one leaves the object's value alone, which is how an
// instance keeps what its template set. Besides new objects, this also runs on existing children
// of a template, through "overrides".
void SceneLoader::ApplyNode(SceneObject& obj, const Json& node, LoadContext& ctx, bool isTemplateInstance) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find(NODE_KEYS.begin(), NODE_KEYS.end(), it.key()) == NODE_KEYS.end()) {
            LoadScope s(ctx, it.key());
            ctx.Error("unknown key of an object");
        }
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string())
            obj.SetName(it->get<std::string>());
        else {
            LoadScope s(ctx, "name");
            ctx.Error("expected a string");
        }
    }
    if (auto it = node.find("tag"); it != node.end() && it->is_string())
        obj.SetTag(it->get<std::string>());
    if (auto it = node.find("layer"); it != node.end())
        ReadLayer(obj, *it, ctx);
    Transform* t = obj.GetTransform();
    if (auto it = node.find("position"); it != node.end()) {
        LoadScope s(ctx, "position");
        // Starts from the current value and writes back only after a successful read, so a
        // malformed position leaves the object where it was. Rotation and scale work the same way.
        Vector3 p = t->LocalPosition();
        if (ReadValue(*it, p, ctx))
            t->SetLocalPosition(p);
    }
    if (auto it = node.find("rotation"); it != node.end()) {
        LoadScope s(ctx, "rotation");
        Quaternion q = t->LocalRotation();
        if (ReadValue(*it, q, ctx))
            t->SetLocalRotation(q);
    }
    if (auto it = node.find("scale"); it != node.end()) {
        LoadScope s(ctx, "scale");
        Vector3 sc = t->LocalScale();
        if (ReadValue(*it, sc, ctx))
            t->SetLocalScale(sc);
    }
    if (auto it = node.find("transform"); it != node.end()) {
        LoadScope s(ctx, "transform");
        // "type" has done its work in BuildObject, before the object existed, and is no field.
        // These fields are applied after "position", "rotation" and "scale" of the same node.
        if (it->is_object())
            TypeRegistry::ReadComponentFields(*t, *it, ctx, {"type"});
        else
            ctx.Error("expected an object");
    }
    if (auto it = node.find("set"); it != node.end()) {
        LoadScope s(ctx, "set");
        if (!isTemplateInstance)
            ctx.Error("\"set\" only applies to template instances");
        else if (!it->is_object())
            ctx.Error("expected an object of component types");
        else
            for (auto ct = it->begin(); ct != it->end(); ++ct) {
                LoadScope cs(ctx, ct.key());
                Component* target = nullptr;
                // Matches the exact type name, not a base class, and stops at the first hit: with
                // two BoxCollider components, "set" reaches the one that comes first in
                // Components().
                for (const auto& c : obj.Components())
                    if (ct.key() == c->TypeName()) {
                        target = c.get();
                        break;
                    }
                if (!target) {
                    ctx.Error("object '" + obj.Name() + "' has no component '" + ct.key() + "'");
                    continue;
                }
                TypeRegistry::ReadComponentFields(*target, ct.value(), ctx, {"enabled"});
                // A value that is not an object has been reported by ReadFields by now; find() on
                // it returns end(), so it needs no check of its own here.
                if (auto e = ct->find("enabled"); e != ct->end() && e->is_boolean())
                    target->SetEnabled(e->get<bool>());
                target->OnValidate();
            }
    }
    if (auto it = node.find("overrides"); it != node.end()) {
        LoadScope s(ctx, "overrides");
        if (!isTemplateInstance || !it->is_object())
            ctx.Error("\"overrides\" needs a template instance and an object of paths");
        else
            for (auto ov = it->begin(); ov != it->end(); ++ov) {
                LoadScope os(ctx, ov.key());
                // The key is a path below this object, such as "Model/Roof".
                Transform* child = obj.GetTransform()->Find(ov.key());
                if (!child) {
                    ctx.Error("no object at '" + ov.key() + "' in the template");
                    continue;
                }
                if (!ov->is_object()) {
                    ctx.Error("expected an object");
                    continue;
                }
                // Passing true lets the child's node use "set" and "overrides" as well; paths in a
                // nested "overrides" then start from the child, not from the template's root.
                ApplyNode(*child->GetSceneObject(), ov.value(), ctx, true);
            }
    }
    // Comes after the fields and overrides, but before BuildObject adds the node's own components
    // and children, which therefore join an object whose active flag is already set.
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean())
            obj.SetActive(it->get<bool>());
        else {
            LoadScope s(ctx, "active");
            ctx.Error("expected true or false");
        }
    }
}

SceneObject* SceneLoader::BuildTemplate(const Json& templateDoc, const std::string& templatePath,
                                        Transform* parent, LoadContext& outer) {
    // A copy, so the path counts only for templates nested inside this one. Two sibling nodes may
    // use the same template, while A -> B -> A finds A on its own chain and is refused.
    std::vector<std::string> chain = outer.TemplateChain();
    const bool cycle = std::find(chain.begin(), chain.end(), templatePath) != chain.end();
    chain.push_back(templatePath);
    // The chain already includes this template, so 16 levels pass and the 17th is refused. Both
    // cases return before any object is built, and BuildObject then puts an empty object in place.
    if (cycle || chain.size() > MAX_TEMPLATE_NESTING) {
        std::string files;
        for (const std::string& f : chain)
            files += (files.empty() ? "" : " -> ") + f;
        outer.Error(cycle ? "template includes itself: " + files
                          : "templates nest more than " + std::to_string(MAX_TEMPLATE_NESTING) +
                                " deep: " + files);
        return nullptr;
    }
    // With a context of its own, the template's error lines name its own file and start from its
    // own JSON root, and its references resolve against its own root object.
    LoadContext inner(templatePath);
    inner.SetTemplateChain(std::move(chain));
    SceneObject* obj = BuildObject(templateDoc, parent, inner);
    inner.SetRoot(obj);
    // Needs the root set just above. It runs before BuildObject applies the using node, so the
    // template's references are resolved before that node can rename or override anything.
    // References read from the using node itself belong to the outer context and wait for its
    // RunDeferred.
    inner.RunDeferred();
    // A template that loaded with errors makes its user's load fail too.
    outer.AddErrors(inner.ErrorCount());
    return obj;
}

// The order matters: the object must exist before ApplyNode, and its transform before the children
// that attach to it. For a template node, the node's components and children are added to those
// the template has built.
SceneObject* SceneLoader::BuildObject(const Json& node, Transform* parent, LoadContext& ctx) {
    if (!node.is_object()) {
        ctx.Error("expected an object");
        return nullptr;
    }
    // A "name" that is not a string gives "Object" here and is reported later by ApplyNode. When a
    // template loads, this value goes unused: the instance keeps the template's name unless the
    // node has a valid one.
    std::string name =
        node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "Object";

    if (auto it = node.find("template"); it != node.end()) {
        SceneObject* obj = nullptr;
        {
            LoadScope s(ctx, "template");
            std::shared_ptr<Template> tmpl =
                it->is_string() ? Template::LoadAsset(it->get<std::string>()) : nullptr;
            if (tmpl)
                obj = BuildTemplate(tmpl->Document(), tmpl->Path(), parent, ctx);
            if (!obj) {
                // The empty object lets the node's placement, components and children still be
                // read, so their errors show up in the same run. The error counted here makes the
                // load fail all the same.
                ctx.Error("template could not be loaded; an empty object stands in");
                obj = SceneObject::Create(name, parent);
            }
        }
        ApplyNode(*obj, node, ctx, true);
        if (auto c = node.find("components"); c != node.end())
            AddComponents(*obj, *c, ctx);
        if (auto c = node.find("children"); c != node.end())
            AddChildren(*obj, *c, ctx);
        return obj;
    }

    // The transform's class has to be settled before the object is created. This stays null when
    // the node names no type or an unknown one.
    std::unique_ptr<Transform> transform;
    if (auto it = node.find("transform"); it != node.end() && it->is_object() && it->contains("type")) {
        LoadScope s(ctx, "transform");
        std::string type = (*it)["type"].is_string() ? (*it)["type"].get<std::string>() : "";
        const TypeInfo* info = TypeRegistry::Find(type);
        if (info && info->isTransform && info->createComponent) {
            std::unique_ptr<Component> c = info->createComponent();
            // The downcast holds because isTransform is set only for types derived from Transform.
            // release() gives up ownership and reset() takes it over at once.
            transform.reset(static_cast<Transform*>(c.release()));
        } else {
            ctx.Error("unknown transform type '" + type + "'");
        }
    }
    SceneObject* obj = SceneObject::Create(name, std::move(transform), parent);
    ApplyNode(*obj, node, ctx, false);
    if (auto c = node.find("components"); c != node.end())
        AddComponents(*obj, *c, ctx);
    if (auto c = node.find("children"); c != node.end())
        AddChildren(*obj, *c, ctx);
    return obj;
}

// Root objects are built with a null parent and so land in the active scene: `scene` has to be the
// active one, and the caller has to hold an activation batch. A false result does not mean an
// empty scene, as objects built before or after an error stay in it.
bool SceneLoader::LoadSceneDocument(Scene& scene, const Json& doc, const std::string& file,
                                    const DocumentHook& hook) {
    LoadContext ctx(file);
    ctx.SetScene(&scene);
    if (!doc.is_object()) {
        ctx.Error("a scene document must be an object");
        return false;
    }
    if (auto it = doc.find("name"); it != doc.end() && it->is_string())
        scene.m_Name = it->get<std::string>();
    if (hook)
        hook(doc, ctx);
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        LoadScope s(ctx, "objects");
        ctx.Error("expected an array of objects");
        return false;
    }
    // An exception ends the load where it happens: later objects are not built, and deferred work
    // that has not run yet is dropped with the context.
    try {
        {
            LoadScope s(ctx, "objects");
            for (size_t i = 0; i < objects->size(); ++i) {
                LoadScope item(ctx, i);
                BuildObject((*objects)[i], nullptr, ctx);
            }
        }
        // Waits for the whole loop, since a reference in objects/0 may name something built from
        // objects/5.
        ctx.RunDeferred();
    } catch (const std::exception& e) {
        ctx.Error(std::string("load stopped: ") + e.what());
        return false;
    }
    return ctx.ErrorCount() == 0;
}

// Until the document is parsed, a failure returns false with the scene untouched.
bool SceneLoader::LoadScene(Scene& scene, const std::string& path, const DocumentHook& hook) {
    std::filesystem::path file;
    if (!AssetPaths::Resolve(path, file)) {
        Log::Error("scene '{}' not found under the assets folders", path);
        return false;
    }
    std::string text;
    if (!AssetPaths::ReadText(file, text)) {
        Log::Error("scene '{}' could not be read", file.string());
        return false;
    }
    Json doc;
    if (!ParseJson(text, file.string(), doc))
        return false;
    return LoadSceneDocument(scene, doc, file.string(), hook);
}

} // namespace Engine
