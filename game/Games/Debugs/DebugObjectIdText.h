#pragma once
// A label over a stage object that shows its id in the editor. In the running game it removes its
// own scene object at its first frame.
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Debugs {

class DebugObjectIdText : public Engine::Behaviour {
    ENGINE_COMPONENT(DebugObjectIdText)
public:
    Scenes::MainGame::Objects::StageObject* Object() const { return m_Object.Get(); }
    Engine::TextMesh* Text() const { return m_Text.Get(); }
    // Takes the stage object from the parents and the text from this object (the editor's reset).
    void Reset();

    void OnValidate() override;

protected:
    void Start() override;

private:
    Engine::Ref<Scenes::MainGame::Objects::StageObject> m_Object;
    Engine::Ref<Engine::TextMesh> m_Text;
};

} // namespace Games::Debugs
