/*
 * Converts between world points, screen pixels and canvas units. Project yields a pixel, PlaceAt
 * turns a pixel into an anchored position by dividing by ScaleOf, and FitToPhone resizes an
 * element by the ratio of PhoneScaleOf to ScaleOf. PresentationHoldsCamera is a separate query
 * about the virtual cameras, and its cached brain is the only state kept between calls.
 */
#include "Games/Scenes/MainGame/UIs/ScreenPlacement.h"

#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <algorithm>

namespace Games::Scenes::MainGame::UIs {

std::optional<ScreenPlacement::Projection> ScreenPlacement::Project(const Engine::Vector3& world) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return std::nullopt;
    const Engine::Vector3 p = camera->WorldToScreenPoint(world);
    Projection out;
    out.pixel = Engine::Vector2(p.x, p.y);
    // A point behind the camera still gets a pixel, so callers must check this flag before using
    // it.
    out.inFront = p.z > 0.0f;
    out.screen = camera->PixelSize();
    return out;
}

bool ScreenPlacement::PresentationHoldsCamera() {
    if (!Engine::World::HasCurrent())
        return false;
    Engine::World& world = Engine::World::Current();
    // Looked up again only when the scene's brain is gone: the search walks the whole scene.
    static Engine::Ref<Engine::CameraBrain> s_Brain;
    if (!s_Brain)
        s_Brain.Reset(world.FindObjectOfType<Engine::CameraBrain>());
    const Engine::CameraBrain* brain = s_Brain.Get();
    if (!brain)
        return false;
    const Engine::VirtualCamera* live = brain->ActiveVirtualCamera();
    if (brain->IsBlending() ||
        (live && live->Priority() >= Objects::StageObjectDirectorBase::CAMERA_PRIORITY_DIRECTING))
        return true;
    // A director changes priorities during the frame and the brain follows only after LateUpdate:
    // a view about to change counts as held already, so nothing shows for a single frame.
    const Engine::CameraSystem* cameras = world.FindSystem<Engine::CameraSystem>();
    const Engine::VirtualCamera* picked = cameras ? cameras->PickVirtualCamera() : nullptr;
    // Without a live or a picked camera there is no switch to wait for, so the answer is false.
    return live && picked && picked != live;
}

float ScreenPlacement::ScaleOf(const Engine::UI::RectTransform& element) {
    const auto* canvas = element.GetComponentInParent<Engine::UI::Canvas>();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

float ScreenPlacement::PhoneScale(Engine::Vector2 screen, Engine::Vector2 reference) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // The smaller ratio lets the whole reference fit. A 1920 x 1080 window with a 1080 x 1920
    // reference gives 1.78 and 0.5625, so the result is 0.5625.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float ScreenPlacement::PhoneScaleOf(const Engine::UI::RectTransform& element) {
    const auto* canvas = element.GetComponentInParent<Engine::UI::Canvas>();
    if (!canvas)
        return 1.0f;
    const Engine::UI::Canvas* root = canvas->RootCanvas();
    // Capped at the canvas's own scale, so the ratio in FitToPhone does not exceed 1 and elements
    // are not enlarged.
    return std::min(canvas->ScaleFactor(),
                    PhoneScale(Engine::UI::Screen::Size(), (root ? root : canvas)->ReferenceResolution()));
}

void ScreenPlacement::FitToPhone(Engine::UI::RectTransform& element, Engine::Vector2 authored) {
    const float fit = PhoneScaleOf(element) / ScaleOf(element);
    if (element.LocalScale() != Engine::Vector3(fit))
        element.SetLocalScale(Engine::Vector3(fit));
    // Computed from the authored place and not from the current one, so repeated calls do not
    // shrink it further.
    element.SetAnchoredPosition(authored * fit);
}

void ScreenPlacement::PlaceAt(Engine::UI::RectTransform& element, Engine::Vector2 pixel) {
    Engine::Vector2 origin(0.0f);
    if (const auto* parent = dynamic_cast<const Engine::UI::RectTransform*>(element.Parent())) {
        const Engine::Rect r = parent->ScreenRect();
        origin = Engine::Vector2(r.x, r.y);
    }
    element.SetAnchorMin(Engine::Vector2(0.0f));
    element.SetAnchorMax(Engine::Vector2(0.0f));
    // The parent's corner is subtracted in pixels before the change to canvas units: pixel 300 in
    // a parent starting at 100, with a scale of 2, gives 100 units.
    element.SetAnchoredPosition((pixel - origin) / ScaleOf(element));
}

} // namespace Games::Scenes::MainGame::UIs
