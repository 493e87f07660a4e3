#pragma once
// Builds each frame's touches (Engine::Input) from the active sources, first thing in every frame.
// The window's events reach the sources as they arrive (the platform's input backend translates
// them, has the platform's sources and reads the back key). Headless runs have no platform
// sources: tests and bots use Scripted().
#include "engine/core/System.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/TouchSource.h"
#include "engine/input/TouchTracker.h"

#include <memory>
#include <vector>

namespace Engine {

class InputSystem : public System {
public:
    ~InputSystem() override;

    // The system owns its sources; each one is asked for contacts once per frame, in order.
    template <typename T> T& AddSource(std::unique_ptr<T> source) {
        T& raw = *source;
        m_Sources.push_back({m_NextSourceId++, std::move(source)});
        return raw;
    }
    // Its touches are canceled on the next frame.
    void RemoveSource(const TouchSource& source);
    int SourceCount() const { return static_cast<int>(m_Sources.size()); }
    // The scripted source, added on first use.
    ScriptedInput& Scripted();

    // Hands a platform event to every source, in order.
    void HandleEvent(const InputEvent& event);
    // The back/pause key counts as pressed in the next frame (what Escape or a pad's Start does).
    void PressBack() { m_BackPending = true; }
    // The key or pad button counts as gone down in the next frame (Input::PressedKeys).
    void PressKey(const std::string& name) { m_KeysPending.push_back(name); }
    // A step through an interface, and confirm, in the next frame (scripts, tests, bots).
    void PressNavigation(NavigationMove move) { m_NavigationPending = move; }
    void PressSubmit() { m_SubmitPending = true; }
    // The drawable's size in pixels and the pixels per window unit.
    void SetScreen(Vector2 pixelSize, float pixelScale = 1.0f);
    const InputScreen& Screen() const { return m_Screen; }

    // Builds this frame's touches into Input. Only the first call in a frame does anything, so the
    // loop and a test may both call it.
    void BeginFrame() override;
    void EndOfFrame() override { m_Built = false; }

    const std::vector<Touch>& Touches() const { return m_Touches; }

private:
    struct Entry {
        int id;
        std::unique_ptr<TouchSource> source;
    };
    std::vector<Entry> m_Sources;
    int m_NextSourceId = 1;
    ScriptedInput* m_Scripted = nullptr;
    InputScreen m_Screen;
    TouchTracker m_Tracker;
    std::vector<TouchContact> m_Contacts; // scratch, reused every frame
    std::vector<TouchContact> m_SourceContacts;
    std::vector<Touch> m_Touches;
    bool m_Built = false;
    bool m_BackPending = false;
    std::vector<std::string> m_KeysPending;
    NavigationMove m_NavigationPending = NavigationMove::None;
    bool m_SubmitPending = false;
};

} // namespace Engine
