#pragma once
// The first-run hint: on a fresh save only, an animated hand shows the drag that walks the
// character, until the character has first moved. It does not come back in that run. While it
// shows, the camera frames the stocked production field nearest the character with it, so the
// first view holds both the character and the blocks it is to fetch.
#include "Games/Saves/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::UI {
class RectTransform;
}

namespace Games::Scenes::MainGame::Players {
class PlayerMover;
}

namespace Games::Scenes::MainGame::UIs {

class FirstRunHint : public Engine::Behaviour {
    ENGINE_COMPONENT(FirstRunHint)
public:
    // Nothing was ever paid and the stage was never cleared.
    static bool IsFreshSave(const Saves::SaveData& save);

    bool IsShowing() const { return m_Showing; }

    static constexpr float MOVED_DISTANCE = 0.5f; // world units from where the character started
    static constexpr float DRAG_SECONDS = 1.6f;   // one stroke of the hand, then a short rest
    static constexpr float DRAG_PIXELS = 160.0f;  // length of the stroke, canvas units
    static constexpr float FIELD_WEIGHT = 0.3f;   // the framed field's pull on the camera
    static constexpr float FIELD_RADIUS = 2.5f;   // world units of it the view keeps

protected:
    void Start() override;
    void Update() override;

private:
    void Hide();
    void FrameStockedField();
    Engine::UI::RectTransform* RootRect() const;

    Engine::Ref<Engine::UI::RectTransform> m_Hand;
    Engine::Ref<Engine::SceneObject> m_Root;
    Engine::Vector2 m_HandStart{0.0f};
    Engine::Vector2 m_RootPosition{0.0f}; // the hint's authored place over its anchor
    Engine::Vector3 m_PlayerStart{0.0f};
    Engine::Ref<Players::PlayerMover> m_Player;
    Engine::Ref<Engine::Transform> m_FramedField;
    bool m_Showing = false;
    float m_Time = 0.0f;
};

} // namespace Games::Scenes::MainGame::UIs
