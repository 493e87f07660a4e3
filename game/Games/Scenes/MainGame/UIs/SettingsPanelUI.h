#pragma once
// The settings panel: sound effects on/off and volume, music on/off and volume, vibration on/off
// and, when the renderer has quality tiers, the graphics quality. Every change is applied and
// saved at once through the settings manager; the controls show the stored settings whenever
// the panel is shown.
#include "Games/Buttons/ButtonController.h"
#include "Games/Settings/GameSettings.h"
#include "engine/core/Action.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <vector>

namespace Games::Scenes::MainGame::UIs {

class SettingsPanelUI : public Engine::Behaviour {
    ENGINE_COMPONENT(SettingsPanelUI)
public:
    // Puts the stored settings into the controls without raising their events.
    void Refresh();

    Engine::UI::Toggle* SoundToggle() const { return m_SoundToggle.Get(); }
    Engine::UI::Slider* SoundSlider() const { return m_SoundSlider.Get(); }
    Engine::UI::Toggle* MusicToggle() const { return m_MusicToggle.Get(); }
    Engine::UI::Slider* MusicSlider() const { return m_MusicSlider.Get(); }
    static constexpr Engine::Color VOLUME_OFF_COLOR{0.72f, 0.70f, 0.75f, 1.0f};
    // The colour a volume's fill shows now (white without a fill).
    static Engine::Color FillColor(const Engine::UI::Slider* slider);
    Engine::UI::Toggle* VibrationToggle() const { return m_VibrationToggle.Get(); }
    Engine::SceneObject* QualityRow() const { return m_QualityRow.Get(); }
    // The line under the quality control, shown while the tier in use is slow on this machine.
    Engine::SceneObject* QualitySlowNote() const { return m_QualitySlowNote.Get(); }

    // The next quality tier after `quality`, round: auto, low, medium, high.
    static Settings::GameSettings::GraphicsQuality
    NextQuality(Settings::GameSettings::GraphicsQuality quality);
    static const char* QualityCaption(Settings::GameSettings::GraphicsQuality quality);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnChangedControl();
    void OnClickedQuality();
    // A volume whose sound is switched off shows its fill in grey.
    void ShowVolumesInUse();
    void ShowQuality();

    Engine::Ref<Engine::UI::Toggle> m_SoundToggle;
    Engine::Ref<Engine::UI::Slider> m_SoundSlider;
    Engine::Ref<Engine::UI::Toggle> m_MusicToggle;
    Engine::Ref<Engine::UI::Slider> m_MusicSlider;
    Engine::Ref<Engine::UI::Toggle> m_VibrationToggle;
    Engine::Ref<Engine::SceneObject> m_QualityRow;
    Engine::Ref<Buttons::ButtonController> m_QualityButton;
    Engine::Ref<Engine::UI::Text> m_QualityText;
    Engine::Ref<Engine::SceneObject> m_QualitySlowNote;
    // The controls' and the quality button's events, heard until OnDestroy.
    std::vector<Engine::Connection> m_ControlConnections;
    bool m_Refreshing = false;
    // The volume fills' authored colours: sound effects, music.
    Engine::Color m_SoundFillColor{1.0f, 1.0f, 1.0f};
    Engine::Color m_MusicFillColor{1.0f, 1.0f, 1.0f};
};

} // namespace Games::Scenes::MainGame::UIs
