/*
 * Canvases register with the event system while enabled, and that system later asks them for their
 * root status and sort order. Scale and root status both come from a walk up the parents, done
 * afresh on each call, so reparenting needs no notification.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"

#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(Canvas) {
    fields.Add("m_SortOrder", &Canvas::m_SortOrder);
    fields.Add("m_ReferenceResolution", &Canvas::m_ReferenceResolution);
    fields.Add("m_MatchWidthOrHeight", &Canvas::m_MatchWidthOrHeight);
    fields.Add("m_ScaleFactor", &Canvas::m_ScaleFactor);
}

namespace {
// Parents come before their children in the list, so children draw on top. An inactive object cuts
// off its whole subtree.
void Collect(const Transform& t, std::vector<Graphic*>& out) {
    const SceneObject* obj = t.GetSceneObject();
    if (!obj->ActiveInHierarchy())
        return;
    for (const auto& c : obj->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled())
            out.push_back(g);
    for (const Transform* child : t.Children())
        Collect(*child, out);
}
} // namespace

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    if (root != this)
        return root->ScaleFactor();
    const Vector2 ref = m_ReferenceResolution;
    // Without a usable reference size the ratios below would divide by zero or take the log of a
    // negative number.
    if (ref.x <= 0 || ref.y <= 0)
        return m_ScaleFactor > 0 ? m_ScaleFactor : 1.0f;
    const Vector2 screen = Screen::Size();
    // Blending logarithms gives the geometric mean: for reference 1000x500 on a 2000x500 screen
    // the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41.
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    return std::exp2(Math::LerpUnclamped(logWidth, logHeight, Math::Clamp01(m_MatchWidthOrHeight)));
}

const Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    // The walk goes on past the first canvas found, since the outermost one decides.
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (const Canvas* c = t->GetSceneObject()->GetComponent<Canvas>())
            root = c;
    return root;
}

bool Canvas::IsRootCanvas() const {
    return RootCanvas() == this;
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    Collect(*GetTransform(), out);
}

void Canvas::OnEnable() {
    EventSystem::Current().RegisterCanvas(this);
}

void Canvas::OnDisable() {
    // A canvas can be disabled when no world is current, and there is then no list to leave.
    if (!World::HasCurrent())
        return;
    if (EventSystem* events = World::Current().FindSystem<EventSystem>())
        events->UnregisterCanvas(this);
}

} // namespace Engine::UI
