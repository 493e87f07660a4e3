#pragma once
// Holds the main scene's three screens for the play flow: ready, play and result.
#include "Games/Scenes/MainGame/UIs/GamePlayUI.h"
#include "Games/Scenes/MainGame/UIs/ReadyUI.h"
#include "Games/Scenes/MainGame/UIs/ResultUI.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Games::Scenes::MainGame::UIs {

class MainGameUI : public Engine::Component {
    ENGINE_COMPONENT(MainGameUI)
public:
    UIs::ReadyUI* ReadyUI() const { return m_ReadyUI.Get(); }
    UIs::GamePlayUI* GamePlayUI() const { return m_GamePlayUI.Get(); }
    UIs::ResultUI* ResultUI() const { return m_ResultUI.Get(); }

    // Ready, play, then result screen; a missing screen is skipped with an error line.
    void Init();
    void Release();

private:
    Engine::Ref<UIs::ReadyUI> m_ReadyUI;
    Engine::Ref<UIs::GamePlayUI> m_GamePlayUI;
    Engine::Ref<UIs::ResultUI> m_ResultUI;
};

} // namespace Games::Scenes::MainGame::UIs
