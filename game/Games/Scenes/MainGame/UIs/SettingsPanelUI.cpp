/*
 * Keeps the panel's controls and the stored settings in step in both directions. Awake notes the
 * fill colours and connects the events; OnEnable calls Refresh, which copies the settings into the
 * controls. A changed toggle or slider goes the other way through OnChangedControl, which reads
 * all of them back and stores the result. The quality button has its own path, since each click
 * steps the stored tier instead of reading a control.
 */
#include "Games/Scenes/MainGame/UIs/SettingsPanelUI.h"

#include "Games/Settings/SettingsManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Games::Scenes::MainGame::UIs {

using Settings::GameSettings;
using Settings::SettingsManager;

ENGINE_REGISTER_COMPONENT(SettingsPanelUI) {
    fields.Add("m_SoundToggle", &SettingsPanelUI::m_SoundToggle);
    fields.Add("m_SoundSlider", &SettingsPanelUI::m_SoundSlider);
    fields.Add("m_MusicToggle", &SettingsPanelUI::m_MusicToggle);
    fields.Add("m_MusicSlider", &SettingsPanelUI::m_MusicSlider);
    fields.Add("m_VibrationToggle", &SettingsPanelUI::m_VibrationToggle);
    fields.Add("m_QualityRow", &SettingsPanelUI::m_QualityRow);
    fields.Add("m_QualityButton", &SettingsPanelUI::m_QualityButton);
    fields.Add("m_QualityText", &SettingsPanelUI::m_QualityText);
    fields.Add("m_QualitySlowNote", &SettingsPanelUI::m_QualitySlowNote);
}

GameSettings::GraphicsQuality SettingsPanelUI::NextQuality(GameSettings::GraphicsQuality quality) {
    // The last tier wraps round, as (3 + 1) % 4 is 0. This relies on the tiers being numbered 0 to
    // 3 without gaps, so adding one means changing the divisor.
    return static_cast<GameSettings::GraphicsQuality>((static_cast<int>(quality) + 1) % 4);
}

const char* SettingsPanelUI::QualityCaption(GameSettings::GraphicsQuality quality) {
    switch (quality) {
    case GameSettings::GraphicsQuality::Low:
        return "Low";
    case GameSettings::GraphicsQuality::Medium:
        return "Medium";
    case GameSettings::GraphicsQuality::High:
        return "High";
    // Auto shares the final return with any value that has no case of its own.
    case GameSettings::GraphicsQuality::Auto:
        break;
    }
    return "Auto";
}

namespace {

// Gives null when the slider, its fill or the fill's image is absent, so callers need just one
// check.
Engine::UI::Image* FillImage(const Engine::UI::Slider* slider) {
    Engine::UI::RectTransform* fill = slider ? slider->FillRect() : nullptr;
    return fill ? fill->GetComponent<Engine::UI::Image>() : nullptr;
}

} // namespace

Engine::Color SettingsPanelUI::FillColor(const Engine::UI::Slider* slider) {
    const Engine::UI::Image* image = FillImage(slider);
    return image ? image->GetColor() : Engine::Color(1.0f, 1.0f, 1.0f);
}

void SettingsPanelUI::ShowVolumesInUse() {
    const GameSettings& s = SettingsManager::Instance().Current();
    // Only the colour changes; the slider keeps its value, so the chosen volume is still there
    // when the sound is switched on again.
    if (Engine::UI::Image* fill = FillImage(m_SoundSlider.Get()))
        fill->SetColor(s.sound_effects ? m_SoundFillColor : VOLUME_OFF_COLOR);
    if (Engine::UI::Image* fill = FillImage(m_MusicSlider.Get()))
        fill->SetColor(s.music ? m_MusicFillColor : VOLUME_OFF_COLOR);
}

void SettingsPanelUI::Awake() {
    // Must be read before ShowVolumesInUse first tints the fills, or the grey could be taken for
    // the authored colour and never go away.
    m_SoundFillColor = FillColor(m_SoundSlider.Get());
    m_MusicFillColor = FillColor(m_MusicSlider.Get());
    // One handler serves all these controls and ignores the new value passed to it, because
    // OnChangedControl reads every control anyway.
    for (Engine::UI::Toggle* toggle : {m_SoundToggle.Get(), m_MusicToggle.Get(), m_VibrationToggle.Get()})
        if (toggle)
            m_ControlConnections.push_back(
                toggle->OnValueChanged().Connect([this](bool) { OnChangedControl(); }));
    for (Engine::UI::Slider* slider : {m_SoundSlider.Get(), m_MusicSlider.Get()})
        if (slider)
            m_ControlConnections.push_back(
                slider->OnValueChanged().Connect([this](float) { OnChangedControl(); }));
    if (Buttons::ButtonController* button = m_QualityButton.Get())
        m_ControlConnections.push_back(
            button->OnPointerClickAction().Connect(this, &SettingsPanelUI::OnClickedQuality));
}

void SettingsPanelUI::OnDestroy() {
    // The handlers point at this panel, so they must be disconnected before it is gone.
    m_ControlConnections.clear();
}

void SettingsPanelUI::OnEnable() {
    Refresh();
}

void SettingsPanelUI::Refresh() {
    const GameSettings& s = SettingsManager::Instance().Current();
    // While this is set OnChangedControl returns at once. Otherwise an event raised halfway
    // through would write controls that are not yet filled back into the settings.
    m_Refreshing = true;
    if (m_SoundToggle)
        m_SoundToggle->SetIsOnWithoutNotify(s.sound_effects);
    if (m_SoundSlider)
        m_SoundSlider->SetValueWithoutNotify(s.sound_effects_volume);
    if (m_MusicToggle)
        m_MusicToggle->SetIsOnWithoutNotify(s.music);
    if (m_MusicSlider)
        m_MusicSlider->SetValueWithoutNotify(s.music_volume);
    if (m_VibrationToggle)
        m_VibrationToggle->SetIsOnWithoutNotify(s.vibration);
    if (Engine::SceneObject* row = m_QualityRow.Get())
        row->SetActive(SettingsManager::HasGraphicsTiers());
    ShowQuality();
    ShowVolumesInUse();
    m_Refreshing = false;
}

void SettingsPanelUI::OnChangedControl() {
    if (m_Refreshing)
        return;
    // Starts from a copy of the stored settings, so the graphics quality and any value whose
    // control is not set keep what they had.
    GameSettings s = SettingsManager::Instance().Current();
    if (m_SoundToggle)
        s.sound_effects = m_SoundToggle->IsOn();
    if (m_SoundSlider)
        s.sound_effects_volume = m_SoundSlider->Value();
    if (m_MusicToggle)
        s.music = m_MusicToggle->IsOn();
    if (m_MusicSlider)
        s.music_volume = m_MusicSlider->Value();
    if (m_VibrationToggle)
        s.vibration = m_VibrationToggle->IsOn();
    SettingsManager::Instance().Set(s);
    // Comes after Set because it reads the switches from the stored settings, not from the
    // controls.
    ShowVolumesInUse();
}

void SettingsPanelUI::OnClickedQuality() {
    GameSettings s = SettingsManager::Instance().Current();
    s.graphics_quality = NextQuality(s.graphics_quality);
    SettingsManager::Instance().Set(s);
    // Drawn after Set, so both the caption and the slow note are taken from the new tier.
    ShowQuality();
}

void SettingsPanelUI::ShowQuality() {
    const SettingsManager& settings = SettingsManager::Instance();
    if (m_QualityText)
        m_QualityText->SetText(QualityCaption(settings.Current().graphics_quality));
    if (Engine::SceneObject* note = m_QualitySlowNote.Get())
        note->SetActive(SettingsManager::HasGraphicsTiers() && settings.IsGraphicsQualitySlow());
}

} // namespace Games::Scenes::MainGame::UIs
