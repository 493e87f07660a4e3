#pragma once
// Keeps its interface rectangle on the screen's safe area (free of cut-outs and system bars): the
// anchors become the safe area as fractions of the display, with no size offset, so the content
// laid out inside stays within it. It fits at its first frame and again on the first frame that
// reports another orientation (the safe area moves with the orientation); while no orientation is
// reported it fits every frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace Libraries::UI {

class SafeAreaUI : public Engine::Behaviour {
    ENGINE_COMPONENT(SafeAreaUI)
public:
    // Fits the rectangle unless the orientation is the one of the last fit.
    void CheckSafeArea();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::UI::RectTransform> m_Rect;
    Engine::UI::DeviceOrientation m_PrevOrientation = Engine::UI::DeviceOrientation::Unknown;
};

} // namespace Libraries::UI
