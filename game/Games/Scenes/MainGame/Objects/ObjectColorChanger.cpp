/*
 * Spreads the payment progress over a list of pieces, giving each one a coloured or a plain look.
 * Coloring starts over from the record instead of adding to its last result, so it can be repeated
 * after a payment or an edit, and a raised need takes colour away again.
 */
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(ObjectColorChanger) {
    fields.Add("m_StageObject", &ObjectColorChanger::m_StageObject);
    fields.Add("m_BlockColorChangers", &ObjectColorChanger::m_BlockColorChangers);
    fields.Add("m_BlockColorParam", &ObjectColorChanger::m_BlockColorParam);
}

void ObjectColorChanger::OnValidate() {
    if (m_StageObject && m_StageObject->ObjectData())
        Coloring();
}

void ObjectColorChanger::Coloring() {
    if (!m_StageObject) {
        if (!m_ReportedNoStageObject)
            Engine::Log::Error("ObjectColorChanger on '{}': m_StageObject is not set; nothing is coloured",
                               GetSceneObject()->Name());
        m_ReportedNoStageObject = true;
        return;
    }
    // A stage object without a record has already said why (an id the table lacks).
    const Objects::ObjectData* data = m_StageObject->ObjectData();
    if (!data)
        return;
    const float progress = data->CreateProgress();
    // Ten pieces at progress 0.5 give 2.5, cut to 2; at exactly 1, which equal paid and needed
    // amounts yield, the quota is all ten.
    const int count = static_cast<int>(m_BlockColorChangers.size());
    // Only half of the pieces while unfinished: the completing payment colours the rest at once.
    int remaining = progress == 1.0f ? count : static_cast<int>(progress * 0.5f * static_cast<float>(count));
    m_ColoredCount = 0;
    for (const Engine::Ref<BlockColorChanger>& piece : m_BlockColorChangers) {
        // An empty slot uses up none of the quota; the next piece takes its turn.
        if (!piece)
            continue;
        if (m_BlockColorParam)
            piece->SetBlockColorParam(m_BlockColorParam);
        if (remaining > 0) {
            piece->Coloring(false);
            --remaining;
            ++m_ColoredCount;
        } else {
            piece->Decoloring();
        }
    }
}

} // namespace Games::Scenes::MainGame::Objects
