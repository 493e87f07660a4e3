#pragma once
// The live drawables of the world: renderers, world text and particle systems add themselves while
// enabled, so building a frame never searches the scene.
#include "engine/core/System.h"

#include <algorithm>
#include <vector>

namespace Engine {

class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class ParticleSystem;

class RenderRegistry : public System {
public:
    template <typename T> static void Add(std::vector<T*>& list, T* item) { list.push_back(item); }
    template <typename T> static void Remove(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }

    std::vector<MeshRenderer*> meshRenderers;
    std::vector<SpriteRenderer*> spriteRenderers;
    std::vector<TextMesh*> textMeshes;
    std::vector<ParticleSystem*> particleSystems;
};

} // namespace Engine
