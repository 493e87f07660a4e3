#pragma once
// Turns each frame's contacts into touches with phases: Began on a contact's first frame, Moved or
// Stationary while it stays, Ended or Canceled on the frame it goes. A contact that a source stops
// reporting without releasing it is canceled. Touches keep the order in which they began; finger
// ids are the smallest ones free when a touch begins.
#include "engine/input/Input.h"
#include "engine/input/TouchSource.h"

#include <vector>

namespace Engine {

class TouchTracker {
public:
    void Update(const std::vector<TouchContact>& contacts, std::vector<Touch>& out);
    // Forgets every touch at once (no Ended frame).
    void Clear() { m_Tracked.clear(); }
    int TrackedCount() const { return static_cast<int>(m_Tracked.size()); }

private:
    struct Tracked {
        int source = 0;
        int id = 0;
        int fingerId = 0;
        Vector2 position{0.0f};
        Vector2 delta{0.0f};
        TouchPhase phase = TouchPhase::Began;
        bool seen = false;
    };
    Tracked* Find(int source, int id);
    int FreeFingerId() const;

    std::vector<Tracked> m_Tracked; // in the order the touches began
};

} // namespace Engine
