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
        plate->SetActive(false);
        m_Labels.push_back(std::move(label));
    }
}

void FieldLabelUI::LateUpdate() {
    if (!m_Built)
        Build();
    const bool keepInside = ScreenPlacement::PresentationHoldsCamera();
    for (Label& label : m_Labels)
        Place(label, keepInside);
}

void FieldLabelUI::Place(Label& label, bool keepInside) {
    Engine::TextMesh* source = label.source.Get();
    Engine::UI::RectTransform* plate = label.plate.Get();
    if (!plate)
        return;
    Engine::SceneObject* object = plate->GetSceneObject();
    const bool shown = source && source->GetSceneObject()->ActiveInHierarchy() && !source->Text().empty();
    std::optional<ScreenPlacement::Projection> seen;
    if (shown)
        seen = ScreenPlacement::Project(source->GetTransform()->Position());
    const bool onScreen = seen && seen->inFront && seen->pixel.x >= 0.0f && seen->pixel.y >= 0.0f &&
                          seen->pixel.x <= seen->screen.x && seen->pixel.y <= seen->screen.y;
    if (!seen || !seen->inFront || (!onScreen && !keepInside)) {
        if (object->ActiveSelf())
            object->SetActive(false);
        return;
    }
    if (Engine::UI::Text* text = label.text.Get(); text && label.version != source->Version()) {
        text->SetText(source->Text());
        label.version = source->Version();
    }
    // The whole plate inside the screen; its pivot is its centre.
    const Engine::Vector2 half = plate->SizeDelta() * ScreenPlacement::ScaleOf(*plate) * 0.5f;
    const Engine::Vector2 low = half + Engine::Vector2(EDGE_MARGIN);
    const Engine::Vector2 high = glm::max(low, seen->screen - half - Engine::Vector2(EDGE_MARGIN));
    ScreenPlacement::PlaceAt(*plate, glm::clamp(seen->pixel, low, high));
    if (!object->ActiveSelf())
        object->SetActive(true);
}

} // namespace Games::Scenes::MainGame::UIs
