/*
 * Owns the backend that AudioSource plays through and keeps the listener's pose beside it, so that
 * a replacement backend receives the current pose at once. LateUpdate refreshes the pose from the
 * followed transform, if there is one.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullBackend.h"
#include "engine/core/Time.h"

namespace Engine {

AudioSystem::AudioSystem()
    : m_Backend(std::make_unique<NullBackend>([] { return Time::RealtimeSinceStartup(); })) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::UseDevice(std::unique_ptr<AudioBackend> device) {
    if (!device)
        return false;
    UseBackend(std::move(device));
    // Must follow UseBackend, which clears the flag.
    m_HasDevice = true;
    return true;
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend)
        return;
    m_Backend = std::move(backend);
    m_HasDevice = false;
    ApplyListener();
}

void AudioSystem::SetListener(const Vector3& position, const Quaternion& rotation) {
    m_ListenerPosition = position;
    m_ListenerRotation = rotation;
    ApplyListener();
}

void AudioSystem::ApplyListener() {
    // Forward and up are the engine's +Z and +Y axes turned by the listener's rotation.
    m_Backend->SetListener(m_ListenerPosition, m_ListenerRotation * Vector3(0, 0, 1),
                           m_ListenerRotation * Vector3(0, 1, 0));
}

void AudioSystem::Update(float) {
    m_Backend->Update();
}

void AudioSystem::LateUpdate(float) {
    if (Transform* t = m_ListenerTransform.Get())
        SetListener(t->Position(), t->Rotation());
}

} // namespace Engine
