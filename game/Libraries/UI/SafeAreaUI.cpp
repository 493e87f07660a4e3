/*
 * Start and every Update call CheckSafeArea, which returns early while a known orientation stays
 * the same. Otherwise it reads the safe area and screen size and turns them into anchors.
 */
#include "Libraries/UI/SafeAreaUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Libraries::UI {

ENGINE_REGISTER_COMPONENT(SafeAreaUI) {
    fields.Add("m_PrevOrientation", &SafeAreaUI::m_PrevOrientation);
}

void SafeAreaUI::Awake() {
    m_Rect = dynamic_cast<Engine::UI::RectTransform*>(GetTransform());
    if (!m_Rect)
        Engine::Log::Error("SafeAreaUI on '{}': the object has no rect transform; nothing is fitted",
                           GetSceneObject()->Name());
}

void SafeAreaUI::Start() {
    CheckSafeArea();
}

void SafeAreaUI::Update() {
    CheckSafeArea();
}

void SafeAreaUI::CheckSafeArea() {
    using Engine::UI::DeviceOrientation;
    using Engine::UI::Screen;
    const DeviceOrientation orientation = Screen::Orientation();
    if (orientation != DeviceOrientation::Unknown && orientation == m_PrevOrientation)
        return;
    // Remembered before the rectangle is tested, so an object without one also takes the early
    // return from then on.
    m_PrevOrientation = orientation;
    const Engine::Rect safeArea = Screen::SafeArea();
    const Engine::Vector2Int resolution{Screen::Width(), Screen::Height()};

    Engine::UI::RectTransform* rect = m_Rect.Get();
    if (!rect)
        return;
    const float width = static_cast<float>(resolution.x);
    const float height = static_cast<float>(resolution.y);
    // With no size offset the anchors alone set the size. On a screen 2000 wide, a safe area from
    // 100 to 1900 gives x anchors 0.05 and 0.95.
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchorMax({safeArea.xMax() / width, safeArea.yMax() / height});
    rect->SetAnchorMin({safeArea.xMin() / width, safeArea.yMin() / height});
}

} // namespace Libraries::UI
