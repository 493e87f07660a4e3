/*
 * Mirrors world labels onto interface plates. The first LateUpdate that finds a StageObjectManager
 * builds one plate per payment field that has a text mesh, and this happens once, so objects
 * registered afterwards get none. From then on each frame projects the label point to the screen,
 * works out a plate centre and either hides the plate or refreshes its text and moves it. The
 * world label stays the source of the text and of the position.
 */
#include "Games/Scenes/MainGame/UIs/FieldLabelUI.h"

#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/UIs/ScreenPlacement.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(FieldLabelUI) {
    fields.Add("m_LabelTemplate", &FieldLabelUI::m_LabelTemplate);
}

void FieldLabelUI::Build() {
    const Objects::StageObjectManager* manager = Objects::StageObjectManager::Instance();
    if (!manager)
        return;
    // Set only once a manager exists, so that building is retried until then, but before the
    // template check, so that a missing template is reported once and not every frame.
    m_Built = true;
    const Engine::Template* tmpl = m_LabelTemplate.get();
    if (!tmpl) {
        Engine::Log::Error(
            "FieldLabelUI on '{}': m_LabelTemplate is not set; payment labels stay in the world",
            GetSceneObject()->Name());
        return;
    }
    for (const Engine::Ref<Objects::StageObject>& ref : manager->StageObjects()) {
        const Objects::StageObject* object = ref.Get();
        const Objects::BlockPaymentField* field = object ? object->PaymentField() : nullptr;
        Engine::TextMesh* source =
            field ? field->GetSceneObject()->GetComponentInChildren<Engine::TextMesh>(true) : nullptr;
        if (!source)
            continue;
        Engine::SceneObject* plate = Engine::Instantiate(*tmpl, GetTransform());
        Label label;
        label.source.Reset(source);
        label.plate.Reset(plate->GetComponent<Engine::UI::RectTransform>());
        label.text.Reset(plate->GetComponentInChildren<Engine::UI::Text>(true));
        // The world copy would only double the text; it keeps the text for the plate.
        source->SetEnabled(false);
        // Hidden until Place has found a position for it.
        plate->SetActive(false);
        m_Labels.push_back(std::move(label));
    }
}

void FieldLabelUI::LateUpdate() {
    if (!m_Built)
        Build();
    // Read once, so that all labels of a frame follow the same rule.
    const bool keepInside = ScreenPlacement::PresentationHoldsCamera();
    for (Label& label : m_Labels)
        Place(label, keepInside);
}

std::optional<Engine::Vector2> FieldLabelUI::PlateCentre(Engine::Vector2 anchor, Engine::Vector2 half,
                                                         Engine::Vector2 screen, float topBand,
                                                         bool keepInside) {
    const bool onScreen =
        anchor.x >= 0.0f && anchor.y >= 0.0f && anchor.x <= screen.x && anchor.y <= screen.y;
    if (!onScreen && !keepInside)
        return std::nullopt;
    const Engine::Vector2 low = half + Engine::Vector2(EDGE_MARGIN);
    // The outer max keeps high from falling below low when the plate is larger than the free area;
    // the clamp then settles on low. On a 1000 by 2000 screen with half size (100, 50) and a top
    // band of 150, low is (112, 62) and high is (888, 1800), so a point at (950, 1900) moves to
    // (888, 1800).
    const Engine::Vector2 high =
        glm::max(low, screen - half - Engine::Vector2(EDGE_MARGIN, std::max(EDGE_MARGIN, topBand)));
    return glm::clamp(anchor, low, high);
}

void FieldLabelUI::Place(Label& label, bool keepInside) {
    Engine::TextMesh* source = label.source.Get();
    Engine::UI::RectTransform* plate = label.plate.Get();
    if (!plate)
        return;
    Engine::SceneObject* object = plate->GetSceneObject();
    // Tests the scene object, not the text mesh, because Build has disabled the mesh itself.
    const bool shown = source && source->GetSceneObject()->ActiveInHierarchy() && !source->Text().empty();
    std::optional<ScreenPlacement::Projection> seen;
    if (shown)
        seen = ScreenPlacement::Project(source->GetTransform()->Position());
    const float scale = ScreenPlacement::ScaleOf(*plate);
    std::optional<Engine::Vector2> centre;
    // The plate's size and the top band are in canvas units, and scale turns them into pixels to
    // match the projected point. A point behind the camera gets no centre, even while keepInside
    // is set.
    if (seen && seen->inFront)
        centre = PlateCentre(seen->pixel, plate->SizeDelta() * scale * 0.5f, seen->screen, TOP_BAND * scale,
                             keepInside);
    if (!centre) {
        if (object->ActiveSelf())
            object->SetActive(false);
        return;
    }
    // A centre exists only if source was found above, so it can be used here without a test. The
    // text is copied only when its version has changed, and before the plate is shown, so that no
    // outdated text appears.
    if (Engine::UI::Text* text = label.text.Get(); text && label.version != source->Version()) {
        text->SetText(source->Text());
        label.version = source->Version();
    }
    ScreenPlacement::PlaceAt(*plate, *centre);
    if (!object->ActiveSelf())
        object->SetActive(true);
}

} // namespace Games::Scenes::MainGame::UIs
