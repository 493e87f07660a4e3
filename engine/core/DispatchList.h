#pragma once
// The behaviours that take one per-frame callback, in creation order. A behaviour that leaves
// leaves a hole until the list is compacted between frames. One may join while the list is being
// walked: it is called in this walk when it sorts after the one being called, as if every
// behaviour were visited and asked.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Engine {

class Behaviour;

class DispatchList {
public:
    // `serial` orders the list (creation order); one entry per serial.
    void Add(Behaviour* behaviour, uint64_t serial) {
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), serial,
                                   [](const Entry& e, uint64_t s) { return e.serial < s; });
        if (it != m_Entries.end() && it->serial == serial) {
            it->behaviour = behaviour;
            return;
        }
        const size_t at = static_cast<size_t>(it - m_Entries.begin());
        m_Entries.insert(it, Entry{serial, behaviour});
        if (m_Walking && at <= m_Cursor)
            ++m_Cursor;
    }

    void Remove(uint64_t serial) {
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), serial,
                                   [](const Entry& e, uint64_t s) { return e.serial < s; });
        if (it != m_Entries.end() && it->serial == serial && it->behaviour) {
            it->behaviour = nullptr;
            m_Holes = true;
        }
    }

    // Calls fn for every behaviour in the list created before `before`, in creation order.
    template <typename Fn> void Walk(uint64_t before, Fn&& fn) {
        m_Walking = true;
        for (m_Cursor = 0; m_Cursor < m_Entries.size(); ++m_Cursor) {
            const Entry e = m_Entries[m_Cursor];
            if (e.serial >= before)
                break;
            if (e.behaviour)
                fn(e.behaviour);
        }
        m_Walking = false;
    }

    void Compact() {
        if (!m_Holes || m_Walking)
            return;
        std::erase_if(m_Entries, [](const Entry& e) { return e.behaviour == nullptr; });
        m_Holes = false;
    }

    bool Empty() const { return m_Entries.empty(); }
    // Entries, holes included.
    size_t Size() const { return m_Entries.size(); }

private:
    struct Entry {
        uint64_t serial;
        Behaviour* behaviour;
    };
    std::vector<Entry> m_Entries;
    size_t m_Cursor = 0;
    bool m_Walking = false;
    bool m_Holes = false;
};

} // namespace Engine
