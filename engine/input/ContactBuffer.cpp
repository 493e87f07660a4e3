/*
 * Turns press, move and release events into contact reports, one set per Poll. Events only edit
 * the entries; Poll reports them and drops an entry once its end has gone out. The polled flag
 * links the two: an end is held back until the contact has been reported down.
 */
#include "engine/input/ContactBuffer.h"

#include <algorithm>

namespace Engine {

// Skips entries that are already releasing, so a key can have an old entry ending beside a new one
// held.
ContactBuffer::Entry* ContactBuffer::FindHeld(std::int64_t key) {
    for (Entry& e : m_Entries)
        if (e.key == key && !e.releasing)
            return &e;
    return nullptr;
}

const ContactBuffer::Entry* ContactBuffer::FindHeld(std::int64_t key) const {
    for (const Entry& e : m_Entries)
        if (e.key == key && !e.releasing)
            return &e;
    return nullptr;
}

void ContactBuffer::Press(std::int64_t key, Vector2 position) {
    if (Entry* held = FindHeld(key)) {
        held->position = position;
        return;
    }
    // A key lifted and pressed again before the next frame is a new contact.
    Entry e;
    e.key = key;
    // The fresh id tells this contact apart from an earlier one of the same key whose release is
    // still waiting.
    e.id = m_NextId++;
    e.position = position;
    m_Entries.push_back(e);
}

void ContactBuffer::Move(std::int64_t key, Vector2 position) {
    if (Entry* held = FindHeld(key))
        held->position = position;
}

void ContactBuffer::Release(std::int64_t key, Vector2 position) {
    if (Entry* held = FindHeld(key)) {
        held->releasing = true;
        held->releasePosition = position;
    }
}

void ContactBuffer::CancelAll() {
    // Never reported: nobody saw it, so it just goes.
    std::erase_if(m_Entries, [](const Entry& e) { return !e.polled; });
    for (Entry& e : m_Entries) {
        // A contact already lifting keeps its lift position, though it now ends as canceled
        // instead of released.
        if (!e.releasing)
            e.releasePosition = e.position;
        e.releasing = true;
        e.canceled = true;
    }
}

bool ContactBuffer::IsDown(std::int64_t key) const {
    return FindHeld(key) != nullptr;
}

void ContactBuffer::Poll(std::vector<TouchContact>& out) {
    for (Entry& e : m_Entries) {
        TouchContact c;
        c.id = e.id;
        if (e.releasing && e.polled) {
            c.position = e.releasePosition;
            c.released = !e.canceled;
            c.canceled = e.canceled;
            e.done = true;
        } else {
            c.position = e.position;
            e.polled = true;
        }
        out.push_back(c);
    }
    std::erase_if(m_Entries, [](const Entry& e) { return e.done; });
}

} // namespace Engine
