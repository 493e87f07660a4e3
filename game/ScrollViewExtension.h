#pragma once
// Scrolling a scroll view so that one of its items shows.
#include "engine/math/Math.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class ScrollViewExtension {
public:
    // Stops the view's glide and moves its content just enough that the item (a child of the
    // content) is inside the view, keeping the given margins to the view's edges. A vertical
    // view moves along y only (the item's top to the view's top, or its bottom to the view's
    // bottom), any other view along x only. A null item changes nothing.
    static void ScrollItemVisible(Engine::UI::ScrollRect& view, const Engine::UI::RectTransform* item);
    static void ScrollItemVisible(Engine::UI::ScrollRect& view, const Engine::UI::RectTransform* item,
                                  float offsetLeft, float offsetTop, float offsetRight, float offsetBottom);
    // The rectangle's x, y, width and height are the left, top, right and bottom margins.
    static void ScrollItemVisible(Engine::UI::ScrollRect& view, const Engine::UI::RectTransform* item,
                                  const Engine::Rect& offset);
    static void ScrollItemVisible(Engine::UI::ScrollRect& view, const Engine::UI::RectTransform* item,
                                  const Engine::UI::RectOffset& offset);
};
