/*
 * Gathers what the sources, scripts and the platform reported between frames and publishes it to
 * Input in one step. HandleEvent passes events on to the sources and the Press calls only set
 * pending values; BeginFrame takes those values, polls each source and lets the tracker turn the
 * contacts into touches. EndOfFrame has to run before BeginFrame builds again.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace Engine {

InputSystem::~InputSystem() {
    // Touches of a world that is gone must not reach the next one.
    Input::ClearTouches();
    Input::SetBackPressed(false);
    Input::SetPressedKeys({});
    Input::ResetNavigation();
}

void InputSystem::RemoveSource(const TouchSource& source) {
    // Cleared along with the source it points to, so the next Scripted() call adds a new one
    // instead of returning a dangling reference.
    if (&source == m_Scripted)
        m_Scripted = nullptr;
    std::erase_if(m_Sources, [&source](const Entry& e) { return e.source.get() == &source; });
}

ScriptedInput& InputSystem::Scripted() {
    if (!m_Scripted)
        m_Scripted = &AddSource(std::make_unique<ScriptedInput>());
    return *m_Scripted;
}

void InputSystem::HandleEvent(const InputEvent& event) {
    for (Entry& e : m_Sources)
        e.source->HandleEvent(event, m_Screen);
}

void InputSystem::SetScreen(Vector2 pixelSize, float pixelScale) {
    m_Screen.size = glm::max(pixelSize, Vector2(1.0f));
    m_Screen.pixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
}

void InputSystem::BeginFrame() {
    if (m_Built)
        return;
    m_Built = true;
    m_Contacts.clear();
    NavigationMove move = m_NavigationPending;
    bool submit = m_SubmitPending;
    m_NavigationPending = NavigationMove::None;
    m_SubmitPending = false;
    for (Entry& e : m_Sources) {
        e.source->PollNavigation(move, submit);
        m_SourceContacts.clear();
        e.source->Poll(m_Screen, m_SourceContacts);
        for (TouchContact& c : m_SourceContacts) {
            // Ids are unique only within a source, so contacts are told apart by both numbers.
            c.source = e.id;
            m_Contacts.push_back(c);
        }
    }
    m_Tracker.Update(m_Contacts, m_Touches);
    Input::SetTouches(m_Touches);
    Input::SetBackPressed(m_BackPending);
    m_BackPending = false;
    Input::SetPressedKeys(m_KeysPending);
    m_KeysPending.clear();
    Input::SetNavigation(move, submit);
}

} // namespace Engine
