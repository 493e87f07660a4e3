/*
 * Mirrors text labels of the stage onto plates in the interface. The first LateUpdate that finds a
 * stage object manager builds the plates; after that each frame measures the labels, pushes the
 * resulting boxes apart and places the plates, hiding those that got no box. Measure also stores
 * the screen limits that Separate is given, so the measuring loop has to come first. The world
 * labels stay the source of the text, position and visibility, and the plates only follow them.
 */
#include "Games/Scenes/MainGame/UIs/FieldLabelUI.h"

#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "Games/Scenes/MainGame/UIs/ScreenPlacement.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(FieldLabelUI) {
    fields.Add("m_LabelTemplate", &FieldLabelUI::m_LabelTemplate);
}

void FieldLabelUI::Build() {
    const Objects::StageObjectManager* manager = Objects::StageObjectManager::Instance();
    if (!manager)
        return;
    // Set before the template check, so a missing template logs its error once and not on each
    // frame. Without a manager the flag stays false and the next LateUpdate tries again.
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
        if (Engine::TextMesh* source =
                field ? field->GetSceneObject()->GetComponentInChildren<Engine::TextMesh>(true) : nullptr)
            AddPlate(*tmpl, *source, 0.0f);
    }
    if (Engine::World::HasCurrent())
        m_Notice.Reset(Engine::World::Current().FindObjectOfType<DataFolderNotice>(true));
    if (Engine::World::HasCurrent())
        if (const auto* reset = Engine::World::Current().FindObjectOfType<Objects::StageResetField>(true))
            if (Engine::TextMesh* source =
                    reset->GetSceneObject()->GetComponentInChildren<Engine::TextMesh>(true))
                AddPlate(*tmpl, *source, RESET_PLATE_WIDTH);
}

void FieldLabelUI::AddPlate(const Engine::Template& tmpl, Engine::TextMesh& source, float width) {
    Engine::SceneObject* plate = Engine::Instantiate(tmpl, GetTransform());
    Label label;
    label.source.Reset(&source);
    label.plate.Reset(plate->GetComponent<Engine::UI::RectTransform>());
    label.text.Reset(plate->GetComponentInChildren<Engine::UI::Text>(true));
    // The authored sizes are kept because Measure rescales from them each frame; scaling the
    // current size instead would compound from frame to frame.
    if (const Engine::UI::RectTransform* rect = label.plate.Get())
        label.size = rect->SizeDelta();
    // A width of 0 keeps the template's own width, as the payment fields do.
    if (width > 0.0f)
        label.size.x = width;
    if (const Engine::UI::Text* text = label.text.Get())
        label.fontSize = text->FontSize();
    // The world copy would only double the text; it keeps the text for the plate.
    source.SetEnabled(false);
    // Hidden until Measure yields a box, so the plate is not seen at the template's own place.
    plate->SetActive(false);
    m_Labels.push_back(std::move(label));
}

void FieldLabelUI::LateUpdate() {
    if (!m_Built)
        Build();
    const bool keepInside = ScreenPlacement::PresentationHoldsCamera();
    m_Boxes.clear();
    m_Shown.clear();
    for (std::size_t i = 0; i < m_Labels.size(); ++i)
        if (std::optional<Box> box = Measure(m_Labels[i], keepInside)) {
            // Entry k of m_Boxes and entry k of m_Shown belong to the same plate. Separate moves
            // boxes but does not reorder them, so the pairing still holds in the last loop.
            m_Boxes.push_back(*box);
            m_Shown.push_back(i);
        } else {
            Show(m_Labels[i], std::nullopt);
        }
    Separate(m_Boxes, m_Limit.y, m_Limit.x);
    for (std::size_t k = 0; k < m_Shown.size(); ++k)
        Show(m_Labels[m_Shown[k]], m_Boxes[k]);
}

void FieldLabelUI::Separate(std::vector<Box>& boxes, float top, float right) {
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted, not the boxes, to leave the caller's order intact. The stable sort keeps
    // plates of equal height in label order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].centre.y < boxes[b].centre.y; });
    // The lowest plate stays where it is. Each later one is settled against those before it, which
    // no longer move.
    for (std::size_t n = 1; n < order.size(); ++n) {
        Box& box = boxes[order[n]];
        bool moved = true;
        // Moving clear of one plate can push the box into another, so passes repeat until one
        // moves nothing. The limit of n + 1 passes ends the loop where two shifts keep undoing
        // each other.
        for (std::size_t pass = 0; moved && pass <= n; ++pass) {
            moved = false;
            for (std::size_t m = 0; m < n; ++m) {
                const Box& below = boxes[order[m]];
                // Plates overlap only when both gaps are negative: centres 30 apart with half
                // heights of 20 each give 30 - 20 - 20 = -10. Plates that just touch have a gap of
                // 0 and are left alone.
                const Engine::Vector2 gap = glm::abs(box.centre - below.centre) - box.half - below.half;
                if (gap.x >= 0.0f || gap.y >= 0.0f)
                    continue;
                // The rise that puts this plate PLATE_GAP above the lower one: with the lower
                // centre at 100, half heights of 20 and this centre at 110, it is 100 + 20 + 20 +
                // 6 - 110 = 36.
                const float rise = below.centre.y + below.half.y + box.half.y + PLATE_GAP - box.centre.y;
                // A horizontal overlap of 10 (gap.x = -10) needs a step of 6 + 10 = 16, shorter
                // than a rise of 36, so such a plate moves sideways.
                const float side = PLATE_GAP - gap.x;
                const float away = box.centre.x >= below.centre.x ? 1.0f : -1.0f;
                // Rising wins a tie. In the sideways branch the inner max keeps the upper bound
                // from falling below the lower one when the plate is wider than the room, since
                // std::clamp is undefined for reversed bounds.
                if (box.centre.y + rise + box.half.y <= top && rise <= side)
                    box.centre.y += rise;
                else
                    box.centre.x = std::clamp(box.centre.x + away * side, box.half.x,
                                              std::max(box.half.x, right - box.half.x));
                moved = true;
            }
        }
    }
}

std::optional<Engine::Vector2> FieldLabelUI::PlateCentre(Engine::Vector2 anchor, Engine::Vector2 half,
                                                         Engine::Vector2 screen, float topBand,
                                                         bool keepInside, float bottomBand) {
    const bool onScreen =
        anchor.x >= 0.0f && anchor.y >= 0.0f && anchor.x <= screen.x && anchor.y <= screen.y;
    if (!onScreen && !keepInside)
        return std::nullopt;
    // Bounds for the centre: with half (100, 30), screen (1080, 1920), a top band of 150 and no
    // bottom band, low is (112, 42) and high is (968, 1740), so an anchor at (20, 1900) moves to
    // (112, 1740).
    const Engine::Vector2 low = half + Engine::Vector2(EDGE_MARGIN, std::max(EDGE_MARGIN, bottomBand));
    // If the plate does not fit, high is raised to low, which keeps the clamp valid and holds the
    // plate to the left and bottom limits.
    const Engine::Vector2 high =
        glm::max(low, screen - half - Engine::Vector2(EDGE_MARGIN, std::max(EDGE_MARGIN, topBand)));
    return glm::clamp(anchor, low, high);
}

std::optional<FieldLabelUI::Box> FieldLabelUI::Measure(Label& label, bool keepInside) {
    Engine::TextMesh* source = label.source.Get();
    Engine::UI::RectTransform* plate = label.plate.Get();
    // Tests whether the object is active, not whether the text mesh is enabled: AddPlate has
    // disabled the mesh for good.
    if (!plate || !source || !source->GetSceneObject()->ActiveInHierarchy() || source->Text().empty())
        return std::nullopt;
    const std::optional<ScreenPlacement::Projection> seen =
        ScreenPlacement::Project(source->GetTransform()->Position());
    if (!seen || !seen->inFront)
        return std::nullopt;
    // Canvas units shrink where the window is wider than a phone: the plate keeps a phone's size.
    const float scale = ScreenPlacement::ScaleOf(*plate);
    // The canvas scale cancels out of the pixel size: with a scale of 2 and a phone scale of 1,
    // fit is 0.5, a width of 200 becomes 100 units, and 100 * 2 gives 200 pixels.
    const float fit = ScreenPlacement::PhoneScaleOf(*plate) / scale;
    plate->SetSizeDelta(label.size * fit);
    if (Engine::UI::Text* text = label.text.Get())
        text->SetFontSize(label.fontSize * fit);
    const Engine::Vector2 half = plate->SizeDelta() * scale * 0.5f;
    // These limits are for a plate's outer edges, while PlateCentre bounds its centre; Separate
    // accounts for the half size itself.
    m_Limit = Engine::Vector2(seen->screen.x - EDGE_MARGIN,
                              seen->screen.y - std::max(EDGE_MARGIN, TOP_BAND * scale));
    const DataFolderNotice* notice = m_Notice.Get();
    const float bottomBand = notice && notice->IsShowing() ? NOTICE_BAND * scale : 0.0f;
    const std::optional<Engine::Vector2> centre =
        PlateCentre(seen->pixel, half, seen->screen, TOP_BAND * scale, keepInside, bottomBand);
    if (!centre)
        return std::nullopt;
    return Box{*centre, half};
}

void FieldLabelUI::Show(Label& label, const std::optional<Box>& box) {
    Engine::UI::RectTransform* plate = label.plate.Get();
    if (!plate)
        return;
    Engine::SceneObject* object = plate->GetSceneObject();
    if (!box) {
        if (object->ActiveSelf())
            object->SetActive(false);
        return;
    }
    const Engine::TextMesh* source = label.source.Get();
    // The text is copied only when the source's version differs from the one last copied. A hidden
    // plate is not refreshed, but the difference remains, so it catches up when next shown.
    if (Engine::UI::Text* text = label.text.Get(); text && source && label.version != source->Version()) {
        text->SetText(source->Text());
        label.version = source->Version();
    }
    // Placed before it is activated, so a plate coming back does not appear at its old position.
    ScreenPlacement::PlaceAt(*plate, box->centre);
    if (!object->ActiveSelf())
        object->SetActive(true);
}

} // namespace Games::Scenes::MainGame::UIs
