#pragma once
// The engine's sound: owns the backend and the listener. It starts silent (the null backend on
// the engine's real-time clock); windowed runs hand it the sound device's backend
// (engine/audio/openal) through UseDevice.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

#include <memory>

namespace Engine {

class AudioSystem : public System {
public:
    AudioSystem();
    ~AudioSystem() override;

    // Plays through a sound device's backend from now on. Null (no device could be opened) keeps
    // the silent backend and returns false.
    bool UseDevice(std::unique_ptr<AudioBackend> device);
    // Replaces the backend (tests: a null backend on their own clock); plays in progress end.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *m_Backend; }
    bool HasDevice() const { return m_HasDevice; }

    // The ears of the scene. A listener transform, when set, is followed every LateUpdate.
    void SetListener(const Vector3& position, const Quaternion& rotation);
    void SetListenerTransform(Transform* transform) { m_ListenerTransform.Reset(transform); }
    Transform* ListenerTransform() const { return m_ListenerTransform.Get(); }
    Vector3 ListenerPosition() const { return m_ListenerPosition; }

    void Update(float deltaTime) override;
    void LateUpdate(float deltaTime) override;

private:
    void ApplyListener();

    std::unique_ptr<AudioBackend> m_Backend;
    Ref<Transform> m_ListenerTransform;
    Vector3 m_ListenerPosition{0.0f};
    Quaternion m_ListenerRotation = Math::Identity();
    bool m_HasDevice = false;
};

} // namespace Engine
