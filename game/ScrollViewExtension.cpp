/*
 * Shifts a scroll view's content along one axis until an item's nearer hidden edge meets the
 * view's edge. The shorter overloads only unpack their margins and pass them to the four-float
 * one, which does the work. It reads the view, content and item geometry first and writes the
 * content position once at the end, or not at all when the item already shows.
 */
#include "ScrollViewExtension.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void ScrollViewExtension::ScrollItemVisible(Engine::UI::ScrollRect& view,
                                            const Engine::UI::RectTransform* item) {
    ScrollItemVisible(view, item, 0.0f, 0.0f, 0.0f, 0.0f);
}

void ScrollViewExtension::ScrollItemVisible(Engine::UI::ScrollRect& view,
                                            const Engine::UI::RectTransform* item,
                                            const Engine::Rect& offset) {
    ScrollItemVisible(view, item, offset.x, offset.y, offset.width, offset.height);
}

void ScrollViewExtension::ScrollItemVisible(Engine::UI::ScrollRect& view,
                                            const Engine::UI::RectTransform* item,
                                            const Engine::UI::RectOffset& offset) {
    ScrollItemVisible(view, item, offset.m_Left, offset.m_Top, offset.m_Right, offset.m_Bottom);
}

void ScrollViewExtension::ScrollItemVisible(Engine::UI::ScrollRect& view,
                                            const Engine::UI::RectTransform* item, float offsetLeft,
                                            float offsetTop, float offsetRight, float offsetBottom) {
    if (item == nullptr)
        return;
    // Comes before the geometry checks, so the glide ends even when the content then stays where
    // it is.
    view.StopMovement();
    Engine::UI::RectTransform* content = view.Content();
    const auto* viewRect = dynamic_cast<const Engine::UI::RectTransform*>(view.GetTransform());
    if (content == nullptr || viewRect == nullptr) {
        Engine::Log::Error("ScrollViewExtension: scroll view '{}' has no content or no rect transform",
                           view.GetSceneObject()->Name());
        return;
    }
    const Engine::Rect v = viewRect->GetRect();
    // A copy of the whole position: only one axis is changed below, and the others are written
    // back as they were.
    Engine::Vector3 c = content->LocalPosition();
    const Engine::Vector3 i = item->LocalPosition();
    const Engine::Rect r = item->GetRect();
    const float w = r.width, h = r.height;
    const Engine::Vector2 pivot = item->Pivot();
    if (view.Vertical()) {
        // Here y grows upward and -c.y is the view's top edge in content coordinates. With h 100,
        // pivot.y 0.5, i.y -350, v.height 300, c.y 0 and no margins, the top at -300 passes, but
        // 300 - 350 - 50 = -100 is below 0, so c.y becomes 50 + 350 - 300 = 100.
        if (i.y + h * (1.0f - pivot.y) + offsetTop > -c.y)
            c.y = -i.y - h * (1.0f - pivot.y) - offsetTop;
        else if (v.height + i.y - h * pivot.y - offsetBottom < -c.y)
            c.y = h * pivot.y - i.y - v.height + offsetBottom;
        else
            return;
    } else {
        // The item reaches w * px to the left of its pivot and w * (1 - px) to the right.
        if (i.x - w * pivot.x - offsetLeft < -c.x)
            c.x = w * pivot.x - i.x + offsetLeft;
        else if (i.x + w * (1.0f - pivot.x) - v.width + offsetRight > -c.x)
            c.x = v.width - i.x - w * (1.0f - pivot.x) - offsetRight;
        else
            return;
    }
    content->SetLocalPosition(c);
}
