#pragma once
// A spot that starts the stage over. Standing on it fills a gauge on the ground; when the gauge is
// full the screen fades out, the progress of every stage object is erased (the clear count stays),
// the save file is written and the scene is loaded again. Stepping off before that cancels it.
// A scene can keep the spot hidden until its town has been cleared (Hide), then reveal it (Appear):
// it grows in where it stands and from then on works as always. Its label (m_Text, optional) keeps
// its authored warning and, while someone stands on the spot, counts the seconds down.
#include "Games/Scenes/MainGame/Players/IStageResetter.h"
#include "Libraries/States/StateManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <optional>
#include <string>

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
    // Seconds left before the reset while a resetter stands on the field, else none.
    std::optional<float> RemainingTime() const;

    // Takes the whole spot off the stage: nothing shows and nothing triggers.
    void Hide();
    // Puts the spot on the stage; with `grow` it grows in from nothing over APPEAR_DURATION.
    void Appear(bool grow);
    bool IsShown() const;
    bool IsAppearing() const { return m_AppearElapsed < APPEAR_DURATION; }

    static constexpr float APPEAR_DURATION = 0.6f; // seconds

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Init();
    void SetGauge(float fill);
    void UpdateAppear();
    void ApplyAppearScale();
    void UpdateLabel();
    int StayState();
    int StageResetState();
    // Erases the progress, writes the file and reloads, skipping (with an error) what is missing.
    void ResetStage();

    float m_ExeStayTime = 5.0f;
    Engine::Ref<Engine::SpriteRenderer> m_GaugeSpriteRenderer;
    Engine::Ref<Engine::TextMesh> m_Text;
    std::string m_Warning; // the label's authored text
    Libraries::States::StateManager<int> m_StateManager;
    Engine::Ref<Players::IStageResetter> m_StageResetter;
    float m_ElapsedTime = 0.0f;
    float m_AppearElapsed = APPEAR_DURATION;
};

} // namespace Games::Scenes::MainGame::Objects
