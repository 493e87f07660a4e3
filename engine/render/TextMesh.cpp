/*
 * Keeps enabled texts in the world's RenderRegistry and counts text changes, so a cached layout
 * can be checked by comparing version numbers.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace Engine {

void TextMesh::OnEnable() {
    RenderRegistry::Add(World::Current().GetSystem<RenderRegistry>().textMeshes, this);
}
void TextMesh::OnDisable() {
    RenderRegistry::Remove(World::Current().GetSystem<RenderRegistry>().textMeshes, this);
}

ENGINE_REGISTER_COMPONENT(TextMesh) {
    fields.Add("m_Text", &TextMesh::m_Text);
    fields.Add("m_Color", &TextMesh::m_Color);
    fields.Add("m_FontSize", &TextMesh::m_FontSize);
    fields.Add("m_WorldHeight", &TextMesh::m_WorldHeight);
    fields.Add("m_Pivot", &TextMesh::m_Pivot);
    fields.Add("m_Billboard", &TextMesh::m_Billboard);
}

void TextMesh::SetText(const std::string& text) {
    // Setting the same text every frame leaves the version alone and so costs no new layout.
    if (text == m_Text)
        return;
    m_Text = text;
    ++m_Version;
}

} // namespace Engine
