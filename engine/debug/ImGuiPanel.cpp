/*
 * Exposes the panel's settings as named fields and keeps the panel on the overlay's list while it
 * is enabled.
 */
#include "engine/debug/ImGuiPanel.h"

#include "engine/core/World.h"
#include "engine/debug/ImGuiLayer.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine::Debug {

ENGINE_REGISTER_COMPONENT(ImGuiPanel) {
    fields.Add("m_Title", &ImGuiPanel::m_Title);
    fields.Add("m_Background", &ImGuiPanel::m_Background);
    fields.Add("m_Anchor", &ImGuiPanel::m_Anchor);
    fields.Add("m_Offset", &ImGuiPanel::m_Offset);
}

void ImGuiPanel::OnEnable() {
    World::Current().GetSystem<ImGuiLayer>().RegisterPanel(this);
}

void ImGuiPanel::OnDisable() {
    // FindSystem can come back null, and then there is no list to leave.
    if (ImGuiLayer* layer = World::Current().FindSystem<ImGuiLayer>())
        layer->UnregisterPanel(this);
}

} // namespace Engine::Debug
