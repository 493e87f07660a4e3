#pragma once
// State of one document load (scene, template or asset): where errors are reported, what
// references resolve against, and the work deferred until the whole tree exists.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Engine {

class SceneObject;
class Scene;
using Json = nlohmann::json;

class LoadContext {
public:
    explicit LoadContext(std::string file) : m_File(std::move(file)) {}

    const std::string& File() const { return m_File; }
    // JSON path of the value being read, "/objects/2/components/0/m_Speed".
    std::string JsonPath() const;
    void Push(const std::string& key) { m_Path.push_back(key); }
    void Push(size_t index) { m_Path.push_back(std::to_string(index)); }
    void Pop() { m_Path.pop_back(); }
    // One error line naming the file and the JSON path.
    void Error(const std::string& message) const;
    // The same as a warning: reported, not counted as an error.
    void Warning(const std::string& message) const;
    int ErrorCount() const { return m_Errors; }
    // Counts errors already reported by a nested document (a template) as this document's own.
    void AddErrors(int count) { m_Errors += count; }

    // The templates being built around this document, outermost first: a template met again on
    // its own chain includes itself.
    const std::vector<std::string>& TemplateChain() const { return m_TemplateChain; }
    void SetTemplateChain(std::vector<std::string> chain) { m_TemplateChain = std::move(chain); }

    // What references resolve against: a template's root, or the scene being loaded.
    void SetRoot(SceneObject* root) { m_Root = root; }
    void SetScene(Scene* scene) { m_Scene = scene; }
    SceneObject* Root() const { return m_Root; }
    // The object a reference names: "." is the root, "A/B" a path below the root (or, in a scene,
    // from a root object); a path not found there is looked up in every loaded scene.
    SceneObject* ResolvePath(const std::string& path) const;

    // Runs after the whole tree is built (reference resolution).
    void Defer(std::function<void()> fn) { m_Deferred.push_back(std::move(fn)); }
    void RunDeferred();

private:
    std::string m_File;
    std::vector<std::string> m_Path;
    std::vector<std::string> m_TemplateChain;
    mutable int m_Errors = 0;
    SceneObject* m_Root = nullptr;
    Scene* m_Scene = nullptr;
    std::vector<std::function<void()>> m_Deferred;
};

// Pushes a JSON path segment for the current scope.
class LoadScope {
public:
    template <typename K> LoadScope(LoadContext& ctx, const K& key) : m_Ctx(ctx) { m_Ctx.Push(key); }
    ~LoadScope() { m_Ctx.Pop(); }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    LoadContext& m_Ctx;
};

} // namespace Engine
