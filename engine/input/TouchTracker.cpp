/*
 * Update matches the frame's contacts by source and id to the touches kept from the frame before,
 * gives each a phase and a delta, then rebuilds out from the list. A touch that is over stays
 * listed until the next Update, so it is reported just once. Update has to run every frame, even
 * with no contacts, because a contact's absence is what cancels its touch.
 */
#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace Engine {

namespace {
bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}
} // namespace

TouchTracker::Tracked* TouchTracker::Find(int source, int id) {
    for (Tracked& t : m_Tracked)
        if (t.source == source && t.id == id)
            return &t;
    return nullptr;
}

// A touch that is over still holds its id until the next Update drops it. With 0 and 2 in use this
// returns 1.
int TouchTracker::FreeFingerId() const {
    for (int candidate = 0;; ++candidate) {
        bool used = std::any_of(m_Tracked.begin(), m_Tracked.end(),
                                [candidate](const Tracked& t) { return t.fingerId == candidate; });
        if (!used)
            return candidate;
    }
}

void TouchTracker::Update(const std::vector<TouchContact>& contacts, std::vector<Touch>& out) {
    // Dropping comes before matching, so a contact that reuses the source and id of a finished
    // touch starts a new one instead of reviving it.
    std::erase_if(m_Tracked, [](const Tracked& t) { return IsOver(t.phase); });
    for (Tracked& t : m_Tracked)
        t.seen = false;

    for (const TouchContact& c : contacts) {
        Tracked* t = Find(c.source, c.id);
        if (!t) {
            // A contact first heard of as already gone was never down as far as anyone saw.
            if (c.released || c.canceled)
                continue;
            Tracked fresh;
            fresh.source = c.source;
            fresh.id = c.id;
            fresh.fingerId = FreeFingerId();
            fresh.position = c.position;
            fresh.phase = TouchPhase::Began;
            fresh.seen = true;
            m_Tracked.push_back(fresh);
            continue;
        }
        if (t->seen)
            continue; // reported twice in one frame: the first report stands
        t->seen = true;
        t->delta = c.position - t->position;
        t->position = c.position;
        if (c.canceled)
            t->phase = TouchPhase::Canceled;
        else if (c.released)
            t->phase = TouchPhase::Ended;
        else
            t->phase = t->delta != Vector2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
    }

    for (Tracked& t : m_Tracked)
        if (!t.seen) {
            // The position stays at the last one reported, so there is no movement to pass on.
            t.delta = Vector2(0.0f);
            t.phase = TouchPhase::Canceled;
        }

    out.clear();
    for (const Tracked& t : m_Tracked) {
        Touch touch;
        touch.fingerId = t.fingerId;
        touch.position = t.position;
        touch.deltaPosition = t.phase == TouchPhase::Began ? Vector2(0.0f) : t.delta;
        touch.phase = t.phase;
        out.push_back(touch);
    }
}

} // namespace Engine
