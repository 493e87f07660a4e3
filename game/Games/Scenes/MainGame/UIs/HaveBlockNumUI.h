#pragma once
// The play screen's count of carried blocks against the basket's capacity ("12/30"). It turns red
// when one more block no longer fits and then pops the full marker for a second; it animates
// (and is enabled) only while that runs.
#include "Games/Scenes/MainGame/Objects/BlockParam.h"
#include "Games/Scenes/MainGame/Players/BackBasketParam.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace Games::Scenes::MainGame::UIs {

class HaveBlockNumUI : public Engine::Behaviour {
    ENGINE_COMPONENT(HaveBlockNumUI)
public:
    static constexpr float FULL_ANIM_DURATION = 1.0f;
    static constexpr Engine::Color NORMAL_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Engine::Color FULL_COLOR{245.0f / 255.0f, 35.0f / 255.0f, 56.0f / 255.0f, 1.0f};

    // Shows a new carried amount; the same amount twice does nothing.
    void UpdateText(int haveBlockNum);
    void StartFullAnim();
    // Below 1000 the plain number, else thousands with one decimal ("1.5K").
    static std::string ToReadableSize(int size);

    bool IsFullAnimPlaying() const { return IsEnabled(); }

    // An edited tuning asset (a new capacity or price): the amount shown is drawn again at once.
    void OnValidate() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::shared_ptr<Objects::BlockParam> m_BlockParam;
    std::shared_ptr<Players::BackBasketParam> m_BackBasketParam;
    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::UI::Image> m_FullImage;
    Engine::AnimationCurve m_FullPositionYCurve;
    Engine::AnimationCurve m_FullAlphaCurve;
    int m_PrevBlockNum = -1;
    float m_ElapsedTime = 0.0f;
    float m_Duration = FULL_ANIM_DURATION;
};

} // namespace Games::Scenes::MainGame::UIs
