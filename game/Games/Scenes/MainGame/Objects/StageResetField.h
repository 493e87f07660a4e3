#pragma once
// A spot that starts the stage over. Standing on it fills a gauge on the ground; when the gauge is
// full the screen fades out, the progress of every stage object is erased (the clear count stays),
// the save file is written and the scene is loaded again. Stepping off before that cancels it.
#include "Games/Scenes/MainGame/Players/IStageResetter.h"
#include "Libraries/States/StateManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace Games::Scenes::MainGame::Objects {

class StageResetField : public Engine::Behaviour {
    ENGINE_COMPONENT(StageResetField)
public:
    enum class State : int { None = 0, Stay = 1, StageReset = 2 };

    // The gauge material's fill property, 0 (empty) to 1 (full).
    static constexpr const char* MATERIAL_FILL_AMOUNT = Engine::SpriteRenderer::FILL_AMOUNT;

    float ExeStayTime() const { return m_ExeStayTime; }
    // A resetter is standing on the field.
    bool IsStaying() const { return static_cast<bool>(m_StageResetter); }
    float ElapsedTime() const { return m_ElapsedTime; }
    State CurrentState() const { return static_cast<State>(m_StateManager.CurrState()); }
    // The fill last written to the gauge material.
    float GaugeFill() const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Init();
    void SetGauge(float fill);
    int StayState();
    int StageResetState();
    // Erases the progress, writes the file and reloads, skipping (with an error) what is missing.
    void ResetStage();

    float m_ExeStayTime = 5.0f;
    Engine::Ref<Engine::SpriteRenderer> m_GaugeSpriteRenderer;
    Libraries::States::StateManager<int> m_StateManager;
    Engine::Ref<Players::IStageResetter> m_StageResetter;
    float m_ElapsedTime = 0.0f;
};

} // namespace Games::Scenes::MainGame::Objects
