#pragma once
// The payment labels, drawn on the interface so that they read on a phone: one plate per payment
// field with the field's own label text ("CREATE" and the block icon with paid / needed), kept
// over the field's label point, facing the viewer and never behind a model. A label shows while
// its field is shown and its point is on screen, and is kept whole inside the screen; while a
// presentation holds the camera it stays inside the screen wherever its point is.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class Template;
class TextMesh;
} // namespace Engine
namespace Engine::UI {
class RectTransform;
class Text;
} // namespace Engine::UI

namespace Games::Scenes::MainGame::UIs {

class FieldLabelUI : public Engine::Behaviour {
    ENGINE_COMPONENT(FieldLabelUI)
public:
    struct Label {
        Engine::Ref<Engine::TextMesh> source; // the field's world label, which keeps the text
        Engine::Ref<Engine::UI::RectTransform> plate;
        Engine::Ref<Engine::UI::Text> text;
        unsigned version = ~0u;
    };
    const std::vector<Label>& Labels() const { return m_Labels; }

    static constexpr float EDGE_MARGIN = 12.0f; // pixels kept free at the screen's edge
    static constexpr float TOP_BAND = 150.0f;   // canvas units at the top kept for the counter

    // Where a plate of half size `half` goes for a label point at `anchor` (all in pixels, origin
    // bottom-left): none when the point is off screen and the plate need not stay inside;
    // otherwise the point moved just enough to keep the whole plate on screen and below the
    // top band.
    static std::optional<Engine::Vector2> PlateCentre(Engine::Vector2 anchor, Engine::Vector2 half,
                                                      Engine::Vector2 screen, float topBand, bool keepInside);

protected:
    void LateUpdate() override;

private:
    void Build();
    void Place(Label& label, bool keepInside);

    std::shared_ptr<Engine::Template> m_LabelTemplate;
    std::vector<Label> m_Labels;
    bool m_Built = false;
};

} // namespace Games::Scenes::MainGame::UIs
