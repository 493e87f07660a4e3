#pragma once
// Shows the player where to go next: a bobbing arrow over the place the guide chooser picks (the
// reset spot only once every building is complete) and,
// while that place is off screen, an arrow at the screen's edge pointing towards it. Both hide
// while a presentation holds the camera and while play has not begun.
#include "Games/Scenes/MainGame/Guides/GuideChooser.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <optional>
#include <vector>

namespace Engine::UI {
class RectTransform;
}

namespace Games::Scenes::MainGame {
class MainGameStateManager;
namespace Players {
class BackBasket;
}
namespace Objects {
class StageObjectManager;
class StageResetField;
} // namespace Objects
} // namespace Games::Scenes::MainGame

namespace Games::Scenes::MainGame::Guides {

class GuideView : public Engine::Behaviour {
    ENGINE_COMPONENT(GuideView)
public:
    struct Target {
        int objectId = 0;
        GuideChooser::Kind kind = GuideChooser::Kind::Production;
        Engine::Vector3 position{0.0f};
    };

    // The place pointed to after the last update, or none.
    const std::optional<Target>& CurrentTarget() const { return m_Target; }
    // The marker and the edge arrow are hidden (no target, presentation, not in play, or the
    // player already stands at the target).
    bool IsHidden() const { return m_Hidden; }
    bool IsEdgeArrowShown() const { return m_EdgeArrowShown; }

    // Gathers the places and the player from the scene.
    void Refresh();

    // Where the edge arrow stands for a target in `direction` from the screen's centre (pixels,
    // origin bottom-left): on the border of the box `low`..`high`.
    static Engine::Vector2 EdgePoint(Engine::Vector2 screen, Engine::Vector2 direction, Engine::Vector2 low,
                                     Engine::Vector2 high);

    static constexpr float MARKER_HEIGHT = 3.2f;    // above the field, world units
    static constexpr float MARKER_BOB = 0.25f;      // up and down, world units
    static constexpr float EDGE_INSET = 72.0f;      // the edge arrow's distance from the edge, canvas units
    static constexpr float HUD_INSET = 220.0f;      // from the top edge: below the counter, canvas units
    static constexpr float ARRIVED_DISTANCE = 1.5f; // on the ground: the player stands there, no marker

protected:
    void LateUpdate() override;

private:
    void ShowMarker(bool show);
    void ShowEdgeArrow(bool show);
    void PlaceEdgeArrow(const Target& target);

    Engine::Ref<MainGameStateManager> m_Flow;
    Engine::Ref<Players::BackBasket> m_BackBasket;
    Engine::Ref<Objects::StageObjectManager> m_StageObjectManager;
    Engine::Ref<Objects::StageResetField> m_StageResetField; // optional: offered once the town is clear
    Engine::Ref<Engine::SceneObject> m_Marker;
    Engine::Ref<Engine::UI::RectTransform> m_EdgeArrow;

    std::vector<GuideChooser::Place> m_Places; // reused every frame
    std::optional<Target> m_Target;
    Engine::Vector3 m_PlayerPosition{0.0f};
    bool m_Hidden = true;
    bool m_EdgeArrowShown = false;
    float m_Time = 0.0f;
};

} // namespace Games::Scenes::MainGame::Guides
