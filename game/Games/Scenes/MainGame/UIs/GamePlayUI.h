#pragma once
// The play screen: carries the carried-block counter and is shown when play begins.
#include "Games/Scenes/MainGame/UIs/HaveBlockNumUI.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace Games::Scenes::MainGame::UIs {

class GamePlayUI : public Engine::Component {
    ENGINE_COMPONENT(GamePlayUI)
public:
    UIs::HaveBlockNumUI* HaveBlockNumUI() const { return m_HaveBlockNumUI.Get(); }

    // The counter starts at nothing held.
    void Init();
    // Fully visible or hidden; touch blocking stays as it is.
    void Disp(bool isDisp);
    void ManagedUpdate() {}
    void Dispose() {}

private:
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    Engine::Ref<UIs::HaveBlockNumUI> m_HaveBlockNumUI;
};

} // namespace Games::Scenes::MainGame::UIs
