#pragma once
// Contacts of an event-driven source (fingers, mouse). Presses, moves and releases arrive as
// events between frames; Poll reports them a frame at a time, so a contact pressed and lifted
// between two frames is still seen down for one frame before it is seen released.
#include "engine/input/TouchSource.h"

#include <cstdint>
#include <vector>

namespace Engine {

class ContactBuffer {
public:
    // key: the platform's name for the contact (a finger id, a mouse button).
    void Press(std::int64_t key, Vector2 position);
    void Move(std::int64_t key, Vector2 position);
    void Release(std::int64_t key, Vector2 position);
    // Every contact ends as canceled (focus lost, device gone).
    void CancelAll();
    bool IsDown(std::int64_t key) const;
    bool Empty() const { return m_Entries.empty(); }

    void Poll(std::vector<TouchContact>& out);

private:
    struct Entry {
        std::int64_t key = 0;
        int id = 0;
        Vector2 position{0.0f};
        Vector2 releasePosition{0.0f};
        bool polled = false;
        bool releasing = false;
        bool canceled = false;
        bool done = false; // its release has been reported
    };
    Entry* FindHeld(std::int64_t key);
    const Entry* FindHeld(std::int64_t key) const;

    std::vector<Entry> m_Entries;
    int m_NextId = 1;
};

} // namespace Engine
