#include "Games/Debugs/DebugObjectIdText.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Games::Debugs {

ENGINE_REGISTER_COMPONENT(DebugObjectIdText) {
    fields.Add("m_Object", &DebugObjectIdText::m_Object);
    fields.Add("m_Text", &DebugObjectIdText::m_Text);
}

void DebugObjectIdText::Reset() {
    m_Object.Reset(GetComponentInParent<Scenes::MainGame::Objects::StageObject>());
    m_Text.Reset(GetComponent<Engine::TextMesh>());
}

void DebugObjectIdText::OnValidate() {
    // A freshly added component; references written in the data resolve over this later.
    if (!m_Object && !m_Text)
        Reset();
}

void DebugObjectIdText::Start() {
    Engine::World::Current().Destroy(GetSceneObject());
}

} // namespace Games::Debugs
