#pragma once
// The payment labels, drawn on the interface so that they read on a phone: one plate per payment
// field with the field's own label text ("CREATE" and the block icon with paid / needed), kept
// over the field's label point, facing the viewer and never behind a model. A label shows while
// its field is shown and its point is on screen, and is kept whole inside the screen, below the
// counter and above the data folder's notice while that shows; while a
// presentation holds the camera it stays inside the screen wherever its point is. The reset spot's
// label gets a plate of its own the same way. Plates are sized for the phone screen that fits the
// window (ScreenPlacement::PhoneScaleOf) and pushed apart upwards where two would overlap.
#include "Games/Scenes/MainGame/UIs/DataFolderNotice.h"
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
        Engine::Vector2 size{0.0f}; // the plate's authored size, canvas units
        float fontSize = 0.0f;      // the text's authored size
    };

    // A plate on screen, pixels: its centre and half size.
    struct Box {
        Engine::Vector2 centre{0.0f};
        Engine::Vector2 half{0.0f};
    };
    const std::vector<Label>& Labels() const { return m_Labels; }

    static constexpr float EDGE_MARGIN = 12.0f; // pixels kept free at the screen's edge
    static constexpr float TOP_BAND = 150.0f;   // canvas units at the top kept for the counter
    // Canvas units at the foot kept for the data folder's notice while it shows.
    static constexpr float NOTICE_BAND = 100.0f;

    // Where a plate of half size `half` goes for a label point at `anchor` (all in pixels, origin
    // bottom-left): none when the point is off screen and the plate need not stay inside;
    // otherwise the point moved just enough to keep the whole plate on screen, below the top band
    // and above the bottom band.
    static constexpr float PLATE_GAP = 6.0f;           // pixels between plates pushed apart
    static constexpr float RESET_PLATE_WIDTH = 380.0f; // canvas units: its warning on one line

    // Moves plates apart, lowest first: a plate that meets a lower one rises above it, or steps
    // aside when that is the shorter way or rising would take it past `top` (pixels); sideways it
    // stays between 0 and `right` (pixels).
    static void Separate(std::vector<Box>& boxes, float top, float right);

    static std::optional<Engine::Vector2> PlateCentre(Engine::Vector2 anchor, Engine::Vector2 half,
                                                      Engine::Vector2 screen, float topBand, bool keepInside,
                                                      float bottomBand = 0.0f);

protected:
    void LateUpdate() override;

private:
    void Build();
    void AddPlate(const Engine::Template& tmpl, Engine::TextMesh& source, float width);
    // Sizes the plate and gives its place on screen, or none when it is not shown.
    std::optional<Box> Measure(Label& label, bool keepInside);
    void Show(Label& label, const std::optional<Box>& box);

    std::shared_ptr<Engine::Template> m_LabelTemplate;
    std::vector<Label> m_Labels;
    std::vector<Box> m_Boxes;         // reused every frame
    std::vector<std::size_t> m_Shown; // the label of each box
    Engine::Vector2 m_Limit{0.0f};    // the highest and rightmost a plate may reach, pixels
    bool m_Built = false;
    Engine::Ref<DataFolderNotice> m_Notice; // the line at the foot, when the screen has one
};

} // namespace Games::Scenes::MainGame::UIs
