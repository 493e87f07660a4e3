#pragma once
// Turns the frame's touches into pointer events on interface objects. An engine system, one per
// world, made on first use (every enabled canvas registers with it); it dispatches after the
// behaviours' Update, from the touches of the frame.
//
// Hit testing: root canvases from the highest sort order down; inside a canvas, the last object in
// hierarchy order first (children over their parent). The first active, enabled raycast-target
// graphic whose rectangle holds the point is hit, unless a canvas group above it (up to one that
// ignores parent groups) blocks no raycasts: then the graphic lets the touch through. Alpha and
// interactable do not change hits; controls check interactable themselves.
//
// Delivery, per finger: a handler is looked for from the hit object up its parents, and every
// enabled handler component on the first object that has one is called.
// - Down: to the first IPointerDownHandler; that object (or else the first IPointerClickHandler)
//   takes the press. The selection moves to the first ISelectHandler (or to nothing).
// - Up: to the pressed object when the finger lifts or is cancelled.
// - Click: to the pressed object when the finger lifts over it and never left it meanwhile.
// - Enter / Exit: an object is hovered while any finger is over it or its children; it gets enter
//   when the first finger arrives and exit when the last one leaves or lifts (after up and click).
// - Drag: to the first IDragHandler from the pressed hit while the finger moves.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEventData.h"

#include <vector>

namespace Engine {
struct Touch;
}

namespace Engine::UI {

class Canvas;
class Graphic;

class EventSystem : public Engine::System {
public:
    // The current world's event system.
    static EventSystem& Current();

    void Update(float deltaTime) override;

    // The topmost graphic that takes a hit at a screen point, or null.
    Graphic* Raycast(Vector2 screenPoint) const;
    // Whether the finger is on the screen now, over a graphic that takes hits.
    bool IsPointerOverUI(int fingerId) const;
    bool IsPointerOverUI(Vector2 screenPoint) const { return Raycast(screenPoint) != nullptr; }

    SceneObject* Selected() const { return m_Selected.Get(); }
    // Deselects the old object and selects the new one (either may be null).
    void SetSelected(SceneObject* object);

    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    // Enabled root canvases in draw order: lowest sort order first.
    void RootCanvases(std::vector<Canvas*>& out) const;

    // The first object from `object` up its parents with an enabled component of type T.
    template <typename T> static SceneObject* FindHandler(SceneObject* object) {
        for (Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent())
            if (HasHandler<T>(*t->GetSceneObject()))
                return t->GetSceneObject();
        return nullptr;
    }
    // Calls `call` on every enabled component of type T on the object; false when there is none.
    template <typename T, typename F> static bool Execute(SceneObject* object, F&& call) {
        if (!object)
            return false;
        bool any = false;
        const auto& components = object->Components();
        // Index loop: a handler may add components.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (!c->IsActiveAndEnabled())
                continue;
            if (T* handler = dynamic_cast<T*>(c)) {
                call(*handler);
                any = true;
            }
        }
        return any;
    }

private:
    struct Pointer {
        int fingerId = 0;
        Vector2 position{0.0f};
        Vector2 pressPosition{0.0f};
        Ref<SceneObject> hovered;
        Ref<SceneObject> press;
        Ref<SceneObject> drag;
        bool eligibleForClick = false;
        bool seen = false;
        bool live = true;
    };

    template <typename T> static bool HasHandler(const SceneObject& object) {
        for (const auto& c : object.Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c.get()))
                return true;
        return false;
    }

    Pointer* FindPointer(int fingerId);
    SceneObject* HitObject(Vector2 screenPoint) const;
    PointerEventData MakeEvent(const Pointer& p, Vector2 delta, SceneObject* hit) const;
    void Press(Pointer& p, const Touch& touch);
    void Move(Pointer& p, const Touch& touch);
    void Release(Pointer& p, Vector2 position, bool allowClick);
    void SetHovered(Pointer& p, SceneObject* object, Vector2 delta);
    bool HoveredByOther(const Pointer& p, const SceneObject& object) const;

    std::vector<Ref<Canvas>> m_Canvases; // enable order
    mutable std::vector<Canvas*> m_SortedCanvases;
    std::vector<Pointer> m_Pointers;
    Ref<SceneObject> m_Selected;
};

} // namespace Engine::UI
