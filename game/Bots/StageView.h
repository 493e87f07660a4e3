#pragma once
// What a player sees of the stage, refreshed once per frame: where the character stands, the
// production and payment fields that are shown (with what their labels say and how many blocks
// lie on them), where the reset field is, how full the basket is (the play screen's counter, or
// the basket's stack without one), how many objects stand completed, and whether the ready
// screen shows its start button. It only reads; the scene's objects are looked up again after a
// scene load.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

#include <vector>

namespace Engine {
class BoxCollider;
class TextMesh;
} // namespace Engine
namespace Engine::UI {
class Text;
class CanvasGroup;
} // namespace Engine::UI
namespace Games::Buttons {
class ButtonController;
}
namespace Games::Scenes::MainGame {
class MainGameStateManager;
namespace Objects {
class BlockCreateField;
class BlockPaymentField;
class StageObjectManager;
class StageResetField;
} // namespace Objects
namespace Players {
class BackBasket;
}
} // namespace Games::Scenes::MainGame

namespace Bots {

class StageView {
public:
    // A rectangle on the ground: a field's trigger box seen from above.
    struct Area {
        Engine::Vector3 center{0.0f};
        Engine::Vector2 halfSize{0.0f}; // along world x and z
        // Whether the point lies inside, the border moved in by `inset` (out for a negative one).
        bool Contains(const Engine::Vector3& point, float inset = 0.0f) const;
        float Distance(const Engine::Vector3& point) const;
    };

    struct Field {
        Engine::SceneObject* object = nullptr; // valid until the next Observe
        int objectId = 0;                      // of the stage object it belongs to, 0 for none
        Area area;
        // Production fields: blocks lying on it and the rate on its label (0 when unreadable).
        int lying = 0;
        int rate = 0;
        // Payment fields: the label's amounts; `readable` is false when it shows no pair.
        int paid = 0;
        int needed = 0;
        bool readable = false;
        int Remaining() const { return needed - paid; }
        bool Payable() const { return !readable || paid < needed; }
    };

    // Looks at the current world again.
    void Observe();

    // The main game is in play (its flow has started play).
    bool IsPlaying() const { return m_IsPlaying; }
    bool HasPlayer() const { return m_HasPlayer; }
    Engine::Vector3 PlayerPosition() const { return m_PlayerPosition; }

    // Carried amount and capacity as the counter reads (capacity -1 when no counter is readable:
    // then the amount is the number of blocks in the basket's stack).
    int Carried() const { return m_Carried; }
    int Capacity() const { return m_Capacity; }
    bool BasketFull() const { return m_BasketFull; }

    // Shown production and payment fields.
    const std::vector<Field>& CreateFields() const { return m_CreateFields; }
    const std::vector<Field>& PaymentFields() const { return m_PaymentFields; }
    // The reset field, when one is shown, and how full its gauge on the ground is (0 to 1).
    const Area* ResetArea() const { return m_HasResetArea ? &m_ResetArea : nullptr; }
    float ResetGauge() const { return m_ResetGauge; }

    int CompletedObjects() const { return m_CompletedObjects; }
    int TotalObjects() const { return m_TotalObjects; }

    // The ready screen is shown with its start button on top at this screen point.
    bool StartButtonShown() const { return m_StartButtonShown; }
    Engine::Vector2 StartButtonPoint() const { return m_StartButtonPoint; }

private:
    struct CreateSource {
        Engine::Ref<Games::Scenes::MainGame::Objects::BlockCreateField> field;
        Engine::Ref<Engine::BoxCollider> box;
        Engine::Ref<Engine::TextMesh> label;
        int objectId = 0;
    };
    struct PaymentSource {
        Engine::Ref<Games::Scenes::MainGame::Objects::BlockPaymentField> field;
        Engine::Ref<Engine::BoxCollider> box;
        Engine::Ref<Engine::TextMesh> label;
        int objectId = 0;
    };

    // Finds the scene's parts; again whenever the play flow is gone (a new scene).
    void Scan();
    void ObserveBasket();
    void ObserveStartButton();
    static bool ReadArea(Engine::SceneObject& object, const Engine::BoxCollider* box, Area& out);
    static int OwnerId(const Engine::SceneObject& object);

    Engine::Ref<Games::Scenes::MainGame::MainGameStateManager> m_Flow;
    Engine::Ref<Engine::SceneObject> m_Player;
    Engine::Ref<Games::Scenes::MainGame::Players::BackBasket> m_Basket;
    Engine::Ref<Engine::UI::Text> m_Counter;
    Engine::Ref<Games::Scenes::MainGame::Objects::StageObjectManager> m_Manager;
    Engine::Ref<Games::Scenes::MainGame::Objects::StageResetField> m_ResetField;
    Engine::Ref<Engine::SceneObject> m_ReadyScreen;
    Engine::Ref<Games::Buttons::ButtonController> m_StartButton;
    std::vector<CreateSource> m_CreateSources;
    std::vector<PaymentSource> m_PaymentSources;
    int m_FramesToScan = 0;

    bool m_IsPlaying = false;
    bool m_HasPlayer = false;
    Engine::Vector3 m_PlayerPosition{0.0f};
    int m_Carried = 0;
    int m_Capacity = -1;
    bool m_BasketFull = false;
    std::vector<Field> m_CreateFields;
    std::vector<Field> m_PaymentFields;
    Area m_ResetArea;
    bool m_HasResetArea = false;
    float m_ResetGauge = 0.0f;
    int m_CompletedObjects = 0;
    int m_TotalObjects = 0;
    bool m_StartButtonShown = false;
    Engine::Vector2 m_StartButtonPoint{0.0f};
};

} // namespace Bots
