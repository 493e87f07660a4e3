#pragma once
// A line at the foot of the play screen while the run cannot write into its data folder: the
// player sees that progress is not kept. Hidden otherwise.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::UIs {

class DataFolderNotice : public Engine::Behaviour {
    ENGINE_COMPONENT(DataFolderNotice)
public:
    bool IsShowing() const { return m_Showing; }

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::SceneObject> m_Root;
    bool m_Showing = false;
};

} // namespace Games::Scenes::MainGame::UIs
